#include "core/src/app/locale.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/tests/fake_settings.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {
namespace {

using Text = std::optional<std::string>;
constexpr std::nullopt_t none = std::nullopt;

TEST(LocaleTest, ValuesKeepTheirFixedOrderAndReadBackFromTheirNames) {
  const std::vector<std::string> names = {"en", "ru", "id", "cs", "de", "es", "fr", "it",
                                          "nl", "pl", "pt", "sv", "tr", "zh", "ja", "ko"};
  ASSERT_EQ(kKorvelLocales.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(korvelLocaleName(kKorvelLocales[i]), names[i]);
    EXPECT_EQ(static_cast<size_t>(kKorvelLocales[i]), i);
    EXPECT_EQ(_parse(names[i]), kKorvelLocales[i]);
  }
}

TEST(LocaleTest, ParseReadsTagsAndTheTwoKnownNames) {
  const struct {
    Text text;
    std::optional<KorvelLocale> expected;
  } cases[] = {
      {none, std::nullopt},
      {"", std::nullopt},
      {" \t\n", std::nullopt},
      {"de", KorvelLocale::de},
      {"DE ", KorvelLocale::de},
      {"\tja\r\n", KorvelLocale::ja},
      {"pt-BR", KorvelLocale::pt},
      {"zh_CN", KorvelLocale::zh},
      {"ko_KR.UTF-8", KorvelLocale::ko},
      {"de-", KorvelLocale::de},
      {"sr-Latn-RS", std::nullopt},
      {"-de", std::nullopt},  // nothing before the separator
      {"English", KorvelLocale::en},
      {"RUSSIAN", KorvelLocale::ru},
      {"english_US", KorvelLocale::en},
      {"German", std::nullopt},  // only English and Russian are known by name
      {"nb-NO", std::nullopt},
      {"xx", std::nullopt},
      {"d e", std::nullopt},
      {"de.UTF-8", std::nullopt},  // only "-" and "_" separate
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_parse(c.text), c.expected) << "text: " << c.text.value_or("(nothing)");
  }
}

TEST(LocaleTest, ResolveTakesTheFirstRecognisedSourceInItsOrder) {
  const struct {
    Text environment, installer, stored, system;
    KorvelLocale expected;
  } cases[] = {
      {"pt-BR", "ru", "de", "ja-JP", KorvelLocale::pt},
      {"xx", "ru", "de", "ja-JP", KorvelLocale::de},  // environment not recognised
      {none, "ru", "de", "ja-JP", KorvelLocale::de},  // stored before installer
      {none, "Russian", none, "ja-JP", KorvelLocale::ru},
      {none, "de", none, "ja-JP", KorvelLocale::de},  // the installer's settings name
      {none, "German", none, "ja-JP", KorvelLocale::ja},
      {none, "", "  ", "sv_SE.UTF-8", KorvelLocale::sv},
      {none, none, "xx", "nb-NO", KorvelLocale::en},
      {none, none, none, none, KorvelLocale::en},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveLocale(c.environment, c.installer, c.stored, c.system), c.expected)
        << c.environment.value_or("-") << " / " << c.installer.value_or("-") << " / "
        << c.stored.value_or("-") << " / " << c.system.value_or("-");
  }
}

// The controller in a container with fake sources that log when they are asked.
struct LocaleHarness {
  LocaleHarness(const Text& stored, const Text& environment, const Text& installer,
                const Text& system) {
    if (stored)
      settings = std::make_shared<testing::FakeSettings>(
          std::map<std::string, std::string>{{"locale", *stored}});
    KorvelLocaleSources sources{
        [this, environment] {
          asked.push_back("environment");
          return environment;
        },
        [this, installer](const std::string& id) {
          asked.push_back("installer " + id + (settings->reads > 0 ? " after the store" : ""));
          return installer;
        },
        [this, system] {
          asked.push_back("system");
          return system;
        },
    };
    const AppSpec spec{"dapplet",   "Dapplet", "0.1.0", "Korvel", "https://korvel.example",
                       {1100, 760}, {680, 480}};
    container = std::make_unique<toolkit::ProviderContainer>(std::vector<toolkit::Override>{
        appSpecProvider.overrideWithValue(spec),
        settingsServiceProvider.overrideWithValue(settings),
        korvelLocaleProvider.overrideWith(
            [sources] { return std::make_unique<KorvelLocaleController>(sources); }),
    });
  }

  std::shared_ptr<testing::FakeSettings> settings = std::make_shared<testing::FakeSettings>();
  std::vector<std::string> asked;
  std::unique_ptr<toolkit::ProviderContainer> container;
};

TEST(LocaleControllerTest, BuildAsksItsSourcesInOrderAndStoresOnlyAFirstChoice) {
  const std::vector<std::string> firstStart = {"installer dapplet after the store", "environment",
                                               "system"};
  const std::vector<std::string> laterStart = {"environment", "system"};
  const struct {
    const char* name;
    Text stored, environment, installer, system;
    KorvelLocale expected;
    std::vector<std::string> asked;
    std::vector<std::string> written;
  } cases[] = {
      {"override beats stored, which stays",
       "de",
       "pt-BR",
       "ru",
       "ja",
       KorvelLocale::pt,
       laterStart,
       {}},
      {"override on a first start is stored",
       none,
       "pt-BR",
       "ru",
       "ja",
       KorvelLocale::pt,
       firstStart,
       {"pt"}},
      {"unknown override falls through", "fr", "xx", none, "ja", KorvelLocale::fr, laterStart, {}},
      {"stored text is read loosely, not rewritten",
       "DE ",
       none,
       none,
       "ja",
       KorvelLocale::de,
       laterStart,
       {}},
      {"unreadable stored value skips the registry",
       "xx",
       none,
       "ru",
       "ja-JP",
       KorvelLocale::ja,
       laterStart,
       {}},
      {"unreadable stored value, foreign system",
       "xx",
       none,
       none,
       "nb-NO",
       KorvelLocale::en,
       laterStart,
       {}},
      {"installer by name", none, none, "Russian", "ja-JP", KorvelLocale::ru, firstStart, {"ru"}},
      {"installer by unknown name",
       none,
       none,
       "German",
       "sv-SE",
       KorvelLocale::sv,
       firstStart,
       {"sv"}},
      {"installer tag", none, none, "zh_CN", none, KorvelLocale::zh, firstStart, {"zh"}},
      {"empty installer value", none, none, "", "ko-KR", KorvelLocale::ko, firstStart, {"ko"}},
      {"nothing anywhere", none, none, none, none, KorvelLocale::en, firstStart, {"en"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleHarness h(c.stored, c.environment, c.installer, c.system);
    EXPECT_EQ(h.container->read(korvelLocaleProvider), c.expected);
    EXPECT_EQ(h.asked, c.asked);
    EXPECT_EQ(h.settings->writesOf("locale"), c.written);
    EXPECT_EQ(h.settings->writes.size(), c.written.size());

    // Built once: later reads ask nothing and write nothing.
    h.container->read(korvelLocaleProvider);
    EXPECT_EQ(h.asked.size(), c.asked.size());
    EXPECT_EQ(h.settings->writes.size(), c.written.size());
  }
}

TEST(LocaleControllerTest, SetSwitchesAtOnceThenStoresTheName) {
  LocaleHarness h("de", none, none, none);
  ASSERT_EQ(h.container->read(korvelLocaleProvider), KorvelLocale::de);

  std::vector<std::string> seen;
  auto subscription =
      h.container->listen(korvelLocaleProvider, [&](KorvelLocale previous, KorvelLocale next) {
        seen.push_back(std::string(korvelLocaleName(previous)) + ">" +
                       std::string(korvelLocaleName(next)) + " with " +
                       std::to_string(h.settings->writes.size()) + " writes");
      });
  auto done = h.container->notifier(korvelLocaleProvider).set(KorvelLocale::ja);
  EXPECT_EQ(seen, std::vector<std::string>{"de>ja with 0 writes"});
  EXPECT_EQ(h.settings->writesOf("locale"), std::vector<std::string>{"ja"});
  ASSERT_TRUE(done.isDone());
  EXPECT_FALSE(done.failed());

  // A failed write is the caller's to see; the language stays switched.
  h.settings->failWritesWith = "disk full";
  done = h.container->notifier(korvelLocaleProvider).set(KorvelLocale::tr);
  EXPECT_EQ(done.error(), "disk full");
  EXPECT_EQ(h.container->read(korvelLocaleProvider), KorvelLocale::tr);
}

TEST(LocaleControllerTest, NeedsTheApplicationRecordOnlyOnAFirstStart) {
  // Without the record the first start cannot name the registry key, and says why.
  auto settings = std::make_shared<testing::FakeSettings>();
  auto sources = KorvelLocaleSources{
      [] { return Text(); }, [](const std::string&) { return Text(); }, [] { return Text(); }};
  auto controller = [sources] { return std::make_unique<KorvelLocaleController>(sources); };
  toolkit::ProviderContainer bare({settingsServiceProvider.overrideWithValue(settings),
                                   korvelLocaleProvider.overrideWith(controller)});
  EXPECT_THROW(bare.read(korvelLocaleProvider), std::logic_error);

  auto stored =
      std::make_shared<testing::FakeSettings>(std::map<std::string, std::string>{{"locale", "it"}});
  toolkit::ProviderContainer later({settingsServiceProvider.overrideWithValue(stored),
                                    korvelLocaleProvider.overrideWith(controller)});
  EXPECT_EQ(later.read(korvelLocaleProvider), KorvelLocale::it);
}

}  // namespace
}  // namespace korvel
