/*
 * Checks the picker's interface texts in sixteen languages, all reached through appStringsFor,
 * which turns a locale into a reference to its AppStrings object. One table of member pointers,
 * kKeys, drives the tests that sweep over the texts, so a text added there is covered in every
 * language at once. Some tests compare whole texts, others check properties such as punctuation,
 * completeness and distinct hints. The last one pins the fallback for locale values outside the
 * enumeration.
 */
#include "picker/src/l10n/app_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "picker/src/l10n/app_strings_cs.h"
#include "picker/src/l10n/app_strings_de.h"
#include "picker/src/l10n/app_strings_en.h"
#include "picker/src/l10n/app_strings_es.h"
#include "picker/src/l10n/app_strings_fr.h"
#include "picker/src/l10n/app_strings_id.h"
#include "picker/src/l10n/app_strings_it.h"
#include "picker/src/l10n/app_strings_ja.h"
#include "picker/src/l10n/app_strings_ko.h"
#include "picker/src/l10n/app_strings_nl.h"
#include "picker/src/l10n/app_strings_pl.h"
#include "picker/src/l10n/app_strings_pt.h"
#include "picker/src/l10n/app_strings_ru.h"
#include "picker/src/l10n/app_strings_sv.h"
#include "picker/src/l10n/app_strings_tr.h"
#include "picker/src/l10n/app_strings_zh.h"

namespace dapplet {
namespace {

using korvel::kKorvelLocales;
using korvel::KorvelLocale;
using korvel::korvelLocaleName;

// The characters that look alike on screen, spelled out as their UTF-8 bytes.
#define EM_DASH "\xE2\x80\x94"                // U+2014
// These marks stay in literals of their own because a \x escape swallows every hex digit after it.
// Written in one literal, the escape 99 followed by a word starting with "a" or "e" would read on
// into that word. Escapes are converted before neighbouring literals are joined, so the split
// keeps the bytes apart.
#define RIGHT_QUOTE "\xE2\x80\x99"            // U+2019
#define IDEOGRAPHIC_COMMA "\xE3\x80\x81"      // U+3001
#define IDEOGRAPHIC_FULL_STOP "\xE3\x80\x82"  // U+3002
#define FULLWIDTH_COMMA "\xEF\xBC\x8C"        // U+FF0C

using Key = std::string_view (AppStrings::*)() const;

// Each name is only for failure messages; the pointer does the work, called on an AppStrings
// reference with the .* operator. The order matters to EnglishTexts, which matches its expected
// texts to these entries by index.
const std::pair<const char*, Key> kKeys[] = {
    {"cursorColor", &AppStrings::cursorColor},   {"noPreview", &AppStrings::noPreview},
    {"hexLabel", &AppStrings::hexLabel},         {"rgbLabel", &AppStrings::rgbLabel},
    {"hslLabel", &AppStrings::hslLabel},         {"copyColor", &AppStrings::copyColor},
    {"pickHint", &AppStrings::pickHint},         {"copiedNote", &AppStrings::copiedNote},
    {"keepOnTop", &AppStrings::keepOnTop},       {"historyHeader", &AppStrings::historyHeader},
    {"clearHistory", &AppStrings::clearHistory}, {"noHistory", &AppStrings::noHistory},
    {"failedTitle", &AppStrings::failedTitle},
};

TEST(AppStringsTest, EnglishTexts) {
  const AppStrings& en = appStringsFor(KorvelLocale::en);
  // One text per entry of kKeys, in the same order. The loop below is bounded by kKeys and reads
  // this array at the same index, so a new key needs its English text at the matching place here.
  const char* expected[] = {"Colour under the cursor",
                            "Move the cursor over the screen",
                            "HEX",
                            "RGB",
                            "HSL",
                            "Copy colour",
                            "Press Space " EM_DASH " or left-click anywhere on the screen " EM_DASH
                            " to pick.",
                            "Copied to the clipboard",
                            "Keep on top",
                            "Picked colours",
                            "Clear history",
                            "Picked colours will appear here",
                            "Could not read the screen colour"};
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    // The getter returns a string_view, so this compares characters and not pointers. The
    // parentheses around en.*key are required, because a call binds tighter than .* does.
    EXPECT_EQ((en.*kKeys[i].second)(), expected[i]) << kKeys[i].first;
  }
}

// Pins texts whose accents, dashes or quotes are easily changed by an editor or a copy and paste,
// byte for byte. A change of wording in one of these languages has to be made here as well.
TEST(AppStringsTest, TrickyTextsAreExact) {
  struct Case {
    KorvelLocale locale;
    Key key;
    std::string_view expected;
  };
  const Case cases[] = {
      {KorvelLocale::fr, &AppStrings::noPreview, "Déplacez le curseur sur l" RIGHT_QUOTE "écran"},
      {KorvelLocale::fr, &AppStrings::clearHistory, "Effacer l" RIGHT_QUOTE "historique"},
      {KorvelLocale::fr, &AppStrings::pickHint,
       "Appuyez sur Espace " EM_DASH " ou cliquez avec le bouton gauche n" RIGHT_QUOTE
       "importe où à l" RIGHT_QUOTE "écran " EM_DASH " pour prélever la couleur."},
      // The Polish hint closes its dash with a comma.
      {KorvelLocale::pl, &AppStrings::pickHint,
       "Naciśnij spację " EM_DASH
       " albo kliknij lewym przyciskiem w dowolnym miejscu ekranu " EM_DASH ", aby pobrać kolor."},
      {KorvelLocale::zh, &AppStrings::pickHint,
       "按空格键" FULLWIDTH_COMMA "或在屏幕任意位置单击鼠标左键" FULLWIDTH_COMMA
       "即可取色" IDEOGRAPHIC_FULL_STOP},
      {KorvelLocale::ja, &AppStrings::pickHint,
       "スペースキーを押すか" IDEOGRAPHIC_COMMA
       "画面のどこかを左クリックすると色を取得します" IDEOGRAPHIC_FULL_STOP},
      {KorvelLocale::de, &AppStrings::pickHint,
       "Drücken Sie die Leertaste oder klicken Sie mit der linken Maustaste irgendwo auf dem "
       "Bildschirm, um die Farbe aufzunehmen."},
      {KorvelLocale::tr, &AppStrings::cursorColor, "İmlecin altındaki renk"},
      {KorvelLocale::ru, &AppStrings::keepOnTop, "Поверх всех окон"},
      {KorvelLocale::nl, &AppStrings::copyColor, "Kleur kopiëren"},
      {KorvelLocale::ko, &AppStrings::failedTitle, "화면 색상을 읽을 수 없습니다"},
      {KorvelLocale::cs, &AppStrings::failedTitle, "Barvu obrazovky se nepodařilo načíst"},
  };
  for (const auto& c : cases) {
    // Here c.key is evaluated first, then applied to the strings of that locale, since the plain
    // dot binds tighter than .* does.
    EXPECT_EQ((appStringsFor(c.locale).*c.key)(), c.expected) << korvelLocaleName(c.locale);
  }
}

// Where the look-alike punctuation may appear, across every text of every language: em dashes
// only in twelve hints, U+2019 only in French (which has no ASCII apostrophe), ideographic and
// full-width marks only in the Chinese and Japanese hints.
TEST(AppStringsTest, PunctuationOnlyWhereItBelongs) {
  // The four languages left out are German, Chinese, Japanese and Korean, whose hints must hold no
  // em dash at all.
  const std::set<KorvelLocale> dashed = {KorvelLocale::en, KorvelLocale::ru, KorvelLocale::id,
                                         KorvelLocale::cs, KorvelLocale::es, KorvelLocale::fr,
                                         KorvelLocale::it, KorvelLocale::nl, KorvelLocale::pl,
                                         KorvelLocale::pt, KorvelLocale::sv, KorvelLocale::tr};
  // A plain byte search is enough: in valid UTF-8 the bytes of one character never match in the
  // middle of another.
  const auto has = [](std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
  };
  for (const KorvelLocale locale : kKorvelLocales) {
    const AppStrings& s = appStringsFor(locale);
    for (const auto& [name, key] : kKeys) {
      const std::string_view text = (s.*key)();
      const bool hint = key == static_cast<Key>(&AppStrings::pickHint);
      SCOPED_TRACE(std::string(korvelLocaleName(locale)) + "." + name);
      // Equality checks both directions: a dash in a wrong text fails, and so does a dash missing
      // from one of the twelve hints.
      EXPECT_EQ(has(text, EM_DASH), hint && dashed.contains(locale));
      // This goes one way only, since many French texts have no apostrophe to show. Elsewhere the
      // mark is forbidden.
      EXPECT_FALSE(has(text, RIGHT_QUOTE) && locale != KorvelLocale::fr);
      EXPECT_FALSE(has(text, "'"));
      const bool eastAsianHint = hint && (locale == KorvelLocale::zh || locale == KorvelLocale::ja);
      EXPECT_EQ(has(text, IDEOGRAPHIC_FULL_STOP), eastAsianHint);
      // Also one way: the Chinese hint uses the full-width comma and the Japanese one the
      // ideographic comma, so neither mark can be demanded of both. The full stop above is shared
      // and can be.
      EXPECT_FALSE(!eastAsianHint && (has(text, FULLWIDTH_COMMA) || has(text, IDEOGRAPHIC_COMMA)));
    }
  }
}

TEST(AppStringsTest, EachLanguageHasItsOwnCompleteClass) {
  // type_info cannot be copied, so type_index wraps it to give a value that can be stored in a
  // table and compared.
  const std::pair<KorvelLocale, std::type_index> classes[] = {
      {KorvelLocale::en, typeid(AppStringsEn)}, {KorvelLocale::ru, typeid(AppStringsRu)},
      {KorvelLocale::id, typeid(AppStringsId)}, {KorvelLocale::cs, typeid(AppStringsCs)},
      {KorvelLocale::de, typeid(AppStringsDe)}, {KorvelLocale::es, typeid(AppStringsEs)},
      {KorvelLocale::fr, typeid(AppStringsFr)}, {KorvelLocale::it, typeid(AppStringsIt)},
      {KorvelLocale::nl, typeid(AppStringsNl)}, {KorvelLocale::pl, typeid(AppStringsPl)},
      {KorvelLocale::pt, typeid(AppStringsPt)}, {KorvelLocale::sv, typeid(AppStringsSv)},
      {KorvelLocale::tr, typeid(AppStringsTr)}, {KorvelLocale::zh, typeid(AppStringsZh)},
      {KorvelLocale::ja, typeid(AppStringsJa)}, {KorvelLocale::ko, typeid(AppStringsKo)},
  };
  std::set<std::string_view> hints;
  for (const auto& [locale, type] : classes) {
    const AppStrings& s = appStringsFor(locale);
    // typeid looks through the reference to the object's dynamic type, so a locale wired to
    // another language's class fails here even if its texts look plausible.
    EXPECT_EQ(std::type_index(typeid(s)), type) << korvelLocaleName(locale);
    for (const auto& [name, key] : kKeys) {
      EXPECT_FALSE((s.*key)().empty()) << korvelLocaleName(locale) << "." << name;
    }
    // The names of the notations are the same in every language.
    EXPECT_EQ(s.hexLabel(), "HEX");
    EXPECT_EQ(s.rgbLabel(), "RGB");
    EXPECT_EQ(s.hslLabel(), "HSL");
    hints.insert(s.pickHint());
  }
  // The set drops equal texts, so two languages sharing one hint, perhaps a copied class left
  // untranslated, would give 15 here instead of 16.
  EXPECT_EQ(hints.size(), std::size(classes));
}

TEST(AppStringsTest, UnknownLanguageGetsEnglish) {
  const AppStrings& english = appStringsFor(KorvelLocale::en);
  // None of these is meant to name a language. Comparing addresses demands the very same English
  // object, so appStringsFor has to return a lasting object and not build one per call.
  for (const int outside : {16, 255, -1}) {
    EXPECT_EQ(&appStringsFor(static_cast<KorvelLocale>(outside)), &english) << outside;
  }
}

}  // namespace
}  // namespace dapplet
