/*
 * Checks that the shell's texts and the picker's texts both follow the one locale provider inside
 * a container. The stored setting picks the starting language, a change made through the notifier
 * reaches each listener once, and repeating the same choice reaches neither.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/src/app/locale.h"
#include "core/src/app/shell_strings.h"
#include "core/tests/fake_settings.h"
#include "picker/src/l10n/app_strings.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {
namespace {

TEST(TextProvidersTest, FollowTheInterfaceLanguage) {
  auto settings =
      std::make_shared<testing::FakeSettings>(std::map<std::string, std::string>{{"locale", "de"}});
  const AppSpec spec{"dapplet",   "Dapplet", "0.1.0", "Korvel", "https://korvel.example/",
                     {1100, 760}, {680, 480}};
  // All three sources answer nothing, so the stored "de" alone decides the starting language and
  // the machine running the test has no say.
  const KorvelLocaleSources none{[] { return std::nullopt; },
                                 [](const std::string&) { return std::nullopt; },
                                 [] { return std::nullopt; }};
  toolkit::ProviderContainer container({
      appSpecProvider.overrideWithValue(spec),
      settingsServiceProvider.overrideWithValue(settings),
      korvelLocaleProvider.overrideWith(
          [none] { return std::make_unique<KorvelLocaleController>(none); }),
  });

  EXPECT_EQ(container.read(korvelShellStringsProvider),
            korvelShellStringsFor(KorvelLocale::de, "korvel.example"));
  // This provider hands out a pointer to a shared record, so the check is for the same object,
  // while the shell's texts are compared by value.
  EXPECT_EQ(container.read(dapplet::appStringsProvider), &dapplet::appStringsFor(KorvelLocale::de));

  std::vector<std::string> aboutLabels;
  auto shellHeard = container.listen(
      korvelShellStringsProvider,
      [&](const auto&, const KorvelShellStrings& next) { aboutLabels.push_back(next.aboutLabel); });
  int pickerHeard = 0;
  auto pickerSub =
      container.listen(dapplet::appStringsProvider, [&](auto, auto) { ++pickerHeard; });

  container.notifier(korvelLocaleProvider).set(KorvelLocale::ja);
  // The listener hears changes only, so the German label that was in force when it subscribed is
  // absent from the list.
  EXPECT_EQ(aboutLabels,
            std::vector<std::string>{"\xe3\x81\x93\xe3\x81\xae\xe3\x82\xa2\xe3\x83\x97\xe3\x83\xaa"
                                     "\xe3\x81\xab\xe3\x81\xa4\xe3\x81\x84\xe3\x81\xa6"});
  EXPECT_EQ(container.read(korvelShellStringsProvider).feedbackLabel.rfind("korvel.example", 0), 0u)
      << "the Japanese feedback label starts with the host name";
  EXPECT_EQ(container.read(dapplet::appStringsProvider), &dapplet::appStringsFor(KorvelLocale::ja));
  EXPECT_EQ(pickerHeard, 1);

  // Choosing the language in force again replaces nothing the screens see.
  container.notifier(korvelLocaleProvider).set(KorvelLocale::ja);
  EXPECT_EQ(aboutLabels.size(), 1u);
  EXPECT_EQ(pickerHeard, 1);
}

}  // namespace
}  // namespace korvel
