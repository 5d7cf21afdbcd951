#include "core/src/app/app_providers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/src/app/not_implemented_error.h"
#include "core/tests/fake_settings.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {
namespace {

// What a read raises, by message; empty when it raises nothing or something else.
std::string notImplementedMessage(const std::function<void()>& read) {
  try {
    read();
  } catch (const NotImplementedError& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
  return "(no error)";
}

TEST(AppProvidersTest, FailWithTheirOwnMessageOnEveryReadWhenNotOverridden) {
  toolkit::ProviderContainer container;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(notImplementedMessage([&] { container.read(appSpecProvider); }),
              "appSpecProvider must be overridden by KorvelBootstrap.run");
    EXPECT_EQ(notImplementedMessage([&] { container.read(settingsServiceProvider); }),
              "settingsServiceProvider must be overridden by KorvelBootstrap.run");
  }
}

TEST(AppProvidersTest, GiveWhatStartUpOverridesThemWith) {
  const AppSpec spec{"dapplet",   "Dapplet", "0.1.0", "Korvel", "https://korvel.example",
                     {1100, 760}, {680, 480}};
  auto settings = std::make_shared<testing::FakeSettings>();
  toolkit::ProviderContainer container({appSpecProvider.overrideWithValue(spec),
                                        settingsServiceProvider.overrideWithValue(settings)});
  EXPECT_EQ(container.read(appSpecProvider).id, "dapplet");
  EXPECT_EQ(container.read(appSpecProvider).minSize.height, 480);
  EXPECT_EQ(container.read(settingsServiceProvider), settings);
}

}  // namespace
}  // namespace korvel
