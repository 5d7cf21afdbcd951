#include "core/src/app/shell_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvel {
namespace {

constexpr std::string_view kHost = "korvel.example";

// Escapes spell out the bytes of the characters that are easy to get wrong by eye: the em dash
// U+2014, the ideographic and full-width punctuation, and the ASCII apostrophe that these texts
// use (unlike the picker's French texts).
#define EM_DASH "\xE2\x80\x94"
#define IDEOGRAPHIC_FULL_STOP "\xE3\x80\x82"
#define FULLWIDTH_COMMA "\xEF\xBC\x8C"

TEST(ShellStringsTest, TrickyTextsAreExact) {
  struct Case {
    KorvelLocale locale;
    std::string KorvelShellStrings::*field;
    std::string expected;
  };
  const Case cases[] = {
      {KorvelLocale::ja, &KorvelShellStrings::aboutLabel, "このアプリについて"},
      {KorvelLocale::ru, &KorvelShellStrings::freeToUse,
       "Эта утилита бесплатна " EM_DASH " пользуйтесь и делитесь."},
      {KorvelLocale::zh, &KorvelShellStrings::freeToUse,
       "本工具免费使用" FULLWIDTH_COMMA "欢迎分享" IDEOGRAPHIC_FULL_STOP},
      {KorvelLocale::ja, &KorvelShellStrings::freeToUse,
       "このツールは無料です" IDEOGRAPHIC_FULL_STOP
       "ぜひ使って共有してください" IDEOGRAPHIC_FULL_STOP},
      {KorvelLocale::es, &KorvelShellStrings::freeToUse,
       "Esta utilidad es gratuita: úsala y compártela."},
      {KorvelLocale::en, &KorvelShellStrings::freeToUse, "This utility is free to use and share."},
      {KorvelLocale::fr, &KorvelShellStrings::interfaceLanguage, "Langue de l'interface"},
      {KorvelLocale::tr, &KorvelShellStrings::tagline, "PC'niz için araçlar"},
      {KorvelLocale::de, &KorvelShellStrings::switchToDark, "Zum dunklen Design wechseln"},
      {KorvelLocale::ko, &KorvelShellStrings::switchToSystem, "시스템 테마"},
      // The host name sits at the start, in the middle or at the end of the feedback label.
      {KorvelLocale::en, &KorvelShellStrings::feedbackLabel, "Feedback on korvel.example"},
      {KorvelLocale::sv, &KorvelShellStrings::feedbackLabel, "Återkoppling på korvel.example"},
      {KorvelLocale::tr, &KorvelShellStrings::feedbackLabel,
       "korvel.example üzerinden geri bildirim"},
      {KorvelLocale::zh, &KorvelShellStrings::feedbackLabel, "在 korvel.example 上反馈"},
      {KorvelLocale::ja, &KorvelShellStrings::feedbackLabel, "korvel.example でフィードバック"},
      {KorvelLocale::ko, &KorvelShellStrings::feedbackLabel, "korvel.example에서 피드백"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvelShellStringsFor(c.locale, kHost).*(c.field), c.expected)
        << korvelLocaleName(c.locale);
  }
}

// A colon in Spanish and Italian, the languages' own full stops in Chinese and Japanese, plain
// English, and a spaced em dash everywhere else.
TEST(ShellStringsTest, FreeToUseLinesUseTheirLanguagesPunctuation) {
  const std::set<KorvelLocale> withoutDash = {KorvelLocale::en, KorvelLocale::es, KorvelLocale::it,
                                              KorvelLocale::zh, KorvelLocale::ja};
  for (const KorvelLocale locale : kKorvelLocales) {
    const std::string line = korvelShellStringsFor(locale, kHost).freeToUse;
    const bool dashed = line.find(" " EM_DASH " ") != std::string::npos;
    EXPECT_EQ(dashed, !withoutDash.contains(locale)) << korvelLocaleName(locale) << ": " << line;
    EXPECT_EQ(line.find(':') != std::string::npos,
              locale == KorvelLocale::es || locale == KorvelLocale::it)
        << korvelLocaleName(locale);
  }
}

TEST(ShellStringsTest, EveryLanguageHasItsOwnCompleteRecord) {
  std::set<std::string> aboutLabels;
  std::set<std::string> switchToDark;
  for (const KorvelLocale locale : kKorvelLocales) {
    const KorvelShellStrings s = korvelShellStringsFor(locale, kHost);
    for (const std::string* text :
         {&s.switchToDark, &s.switchToSystem, &s.switchToLight, &s.interfaceLanguage, &s.aboutLabel,
          &s.freeToUse, &s.tagline}) {
      EXPECT_FALSE(text->empty()) << korvelLocaleName(locale);
    }
    EXPECT_NE(s.feedbackLabel.find(kHost), std::string::npos) << korvelLocaleName(locale);
    EXPECT_GT(s.feedbackLabel.size(), kHost.size()) << korvelLocaleName(locale);
    aboutLabels.insert(s.aboutLabel);
    switchToDark.insert(s.switchToDark);
  }
  // No two languages share a record (a row shifted in the table would show up here).
  EXPECT_EQ(switchToDark.size(), kKorvelLocales.size());
  EXPECT_EQ(aboutLabels.size(), kKorvelLocales.size());
}

TEST(ShellStringsTest, UnknownLanguageFallsBackToEnglish) {
  const KorvelShellStrings english = korvelShellStringsFor(KorvelLocale::en, kHost);
  EXPECT_EQ(english.aboutLabel, "About");
  EXPECT_EQ(english.switchToLight, "Switch to light");
  for (const int outside : {16, 255, -1}) {
    EXPECT_EQ(korvelShellStringsFor(static_cast<KorvelLocale>(outside), kHost), english) << outside;
  }
}

TEST(ShellStringsTest, FeedbackLabelNamesTheHostItIsGiven) {
  EXPECT_EQ(korvelShellStringsFor(KorvelLocale::de, "example.org").feedbackLabel,
            "Feedback auf example.org");
}

}  // namespace
}  // namespace korvel
