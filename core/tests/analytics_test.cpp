#include "core/src/analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

constexpr std::string_view kSite = "https://korvel.example";

TEST(FeedbackUrlTest, LanguageSegmentAndTrailingSlashes) {
  struct Case {
    std::string_view website;
    KorvelLocale locale;
    std::string_view expected;
  };
  const Case cases[] = {
      {"https://korvel.example", KorvelLocale::en, "https://korvel.example/feedback/"},
      {"https://korvel.example/", KorvelLocale::en, "https://korvel.example/feedback/"},
      {"https://korvel.example///", KorvelLocale::en, "https://korvel.example/feedback/"},
      {"https://korvel.example", KorvelLocale::de, "https://korvel.example/de/feedback/"},
      {"https://korvel.example//", KorvelLocale::ru, "https://korvel.example/ru/feedback/"},
      {"https://korvel.example/tools/", KorvelLocale::ko,
       "https://korvel.example/tools/ko/feedback/"},
      {"", KorvelLocale::en, "/feedback/"},
      {"/", KorvelLocale::ja, "/ja/feedback/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvelFeedbackUrl(c.website, c.locale), c.expected)
        << c.website << " " << korvelLocaleName(c.locale);
  }
}

TEST(FeedbackUrlTest, EveryLanguageButEnglishHasItsCodeAsFirstSegment) {
  for (const KorvelLocale locale : kKorvelLocales) {
    const std::string code(korvelLocaleName(locale));
    const std::string expected = locale == KorvelLocale::en
                                     ? "https://korvel.example/feedback/"
                                     : "https://korvel.example/" + code + "/feedback/";
    EXPECT_EQ(korvelFeedbackUrl(kSite, locale), expected);
  }
  EXPECT_EQ(korvelFeedbackUrl(kSite, static_cast<KorvelLocale>(16)),
            "https://korvel.example/feedback/");
}

TEST(TrackedUrlTest, AppendsTheQuery) {
  struct Case {
    std::string_view url;
    std::string_view medium;
    std::string_view id;
    std::string_view version;
    std::string_view expected;
  };
  const Case cases[] = {
      // The addresses the shell opens.
      {"https://korvel.example/feedback/", "footer", "dapplet", "0.1.0",
       "https://korvel.example/feedback/?utm_source=dapplet&utm_medium=footer&utm_campaign=v0.1.0"},
      {"https://korvel.example", "about", "dapplet", "0.1.0",
       "https://korvel.example?utm_source=dapplet&utm_medium=about&utm_campaign=v0.1.0"},
      // The About link keeps the site address exactly as stored, trailing slash and all.
      {"https://korvel.example/", "about", "dapplet", "0.1.0",
       "https://korvel.example/?utm_source=dapplet&utm_medium=about&utm_campaign=v0.1.0"},
      // An existing query, or a "?" anywhere, is extended with "&".
      {"https://korvel.example/?lang=de", "footer", "dapplet", "0.1.0",
       "https://korvel.example/?lang=de&utm_source=dapplet&utm_medium=footer&utm_campaign=v0.1.0"},
      {"https://korvel.example/#why?", "about", "dapplet", "0.1.0",
       "https://korvel.example/#why?&utm_source=dapplet&utm_medium=about&utm_campaign=v0.1.0"},
      // Values are form-encoded.
      {"https://korvel.example/", "pied de page \xC3\xA9t\xC3\xA9", "dapplet", "0.1.0",
       "https://korvel.example/?utm_source=dapplet&utm_medium=pied+de+page+%C3%A9t%C3%A9"
       "&utm_campaign=v0.1.0"},
      {"https://korvel.example/", "footer", "my tool&co", "1.0.0+build 7",
       "https://korvel.example/?utm_source=my+tool%26co&utm_medium=footer"
       "&utm_campaign=v1.0.0%2Bbuild+7"},
      {"", "", "", "", "?utm_source=&utm_medium=&utm_campaign=v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvelTrackedUrl(c.url, c.medium, c.id, c.version), c.expected) << c.url;
  }
}

TEST(TrackedUrlTest, FooterAddressInRussian) {
  EXPECT_EQ(korvelTrackedUrl(korvelFeedbackUrl("https://korvel.example/", KorvelLocale::ru),
                             "footer", "dapplet", "0.1.0"),
            "https://korvel.example/ru/feedback/"
            "?utm_source=dapplet&utm_medium=footer&utm_campaign=v0.1.0");
}

TEST(FormEncodeTest, Bytes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "+"},
      {"a b  c", "a+b++c"},
      {"+", "%2B"},
      {"/?&=#%", "%2F%3F%26%3D%23%25"},
      {"!*'()", "%21%2A%27%28%29"},
      {"\xC3\xA9", "%C3%A9"},                // é
      {"\xE6\x97\xA5", "%E6%97%A5"},         // 日
      {"\xF0\x9F\x8E\xA8", "%F0%9F%8E%A8"},  // a four-byte character
      {std::string_view("\x00\x01\x7F\xFF", 4), "%00%01%7F%FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvelFormEncode(c.text), c.expected) << c.text;
  }
}

TEST(SiteHostTest, HostOfAnAddress) {
  struct Case {
    std::string_view url;
    std::string_view host;
  };
  const Case cases[] = {
      {"https://korvel.example", "korvel.example"},
      {"https://korvel.example/", "korvel.example"},
      {"https://korvel.example/de/feedback/?x=1", "korvel.example"},
      {"https://korvel.example?x=1", "korvel.example"},
      {"https://korvel.example#top", "korvel.example"},
      {"https://www.korvel.example:8443/", "www.korvel.example"},
      {"https://user:secret@korvel.example/", "korvel.example"},
      {"http://[::1]:8080/", "[::1]"},
      {"korvel.example/path", "korvel.example"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvelSiteHost(c.url), c.host) << c.url;
  }
}

}  // namespace
}  // namespace korvel
