/*
 * Supplies the shell's texts from a fixed table with one row for each of sixteen languages.
 * korvelShellStringsFor picks the row by the locale's number, copies its views into owned strings
 * and joins the feedback label around the host name. The provider calls it with the watched
 * language and the host of the application record's website, so its watchers get a complete new
 * set when the language changes. Rows and fields are both matched by position, so their order is
 * part of the data.
 */
#include "core/src/app/shell_strings.h"

#include "core/src/analytics.h"
#include "core/src/app/app_providers.h"
#include "core/src/app/locale.h"
#include "toolkit/src/state/provider_container.h"

#include <array>
#include <cstddef>
#include <utility>

namespace korvel {
namespace {

// The feedback label reads differently around the host name from language to language, so each
// entry keeps the text before and after it; either may be empty.
struct ShellTexts {
  // The rows below fill these fields by position, and all of them have the same type: a field
  // moved here without moving its text in each row would still compile and put the wrong words on
  // a button.
  std::string_view switchToDark;
  std::string_view switchToSystem;
  std::string_view switchToLight;
  std::string_view interfaceLanguage;
  std::string_view aboutLabel;
  std::string_view freeToUse;
  std::string_view tagline;
  // Nothing is inserted when the parts are joined, so a space next to the host belongs to the
  // fragment: the Chinese ending starts with one, the Korean ending does not.
  std::string_view feedbackBeforeHost;
  std::string_view feedbackAfterHost;
};

// In the order of KorvelLocale.
constexpr std::array<ShellTexts, 16> kTexts = {{
    // en
    {"Switch to dark", "Switch to system", "Switch to light", "Interface language", "About",
     "This utility is free to use and share.", "utilities for your PC", "Feedback on ", ""},
    // ru
    {"Включить тёмную тему", "Системная тема", "Включить светлую тему", "Язык интерфейса",
     "О программе", "Эта утилита бесплатна — пользуйтесь и делитесь.", "утилиты для ПК",
     "Обратная связь на ", ""},
    // id
    {"Beralih ke tema gelap", "Tema sistem", "Beralih ke tema terang", "Bahasa antarmuka",
     "Tentang", "Alat ini gratis — gunakan dan bagikan.", "alat untuk PC Anda", "Masukan di ", ""},
    // cs
    {"Přepnout na tmavé téma", "Systémové téma", "Přepnout na světlé téma", "Jazyk rozhraní",
     "O aplikaci", "Tento nástroj je zdarma — používejte a sdílejte.", "nástroje pro váš PC",
     "Zpětná vazba na ", ""},
    // de
    {"Zum dunklen Design wechseln", "Systemdesign", "Zum hellen Design wechseln",
     "Sprache der Oberfläche", "Über", "Dieses Werkzeug ist kostenlos — nutzen und weitergeben.",
     "Werkzeuge für Ihren PC", "Feedback auf ", ""},
    // es
    {"Cambiar a tema oscuro", "Tema del sistema", "Cambiar a tema claro", "Idioma de la interfaz",
     "Acerca de", "Esta utilidad es gratuita: úsala y compártela.", "utilidades para tu PC",
     "Comentarios en ", ""},
    // fr
    {"Passer au thème sombre", "Thème du système", "Passer au thème clair", "Langue de l'interface",
     "À propos", "Cet utilitaire est gratuit — utilisez-le et partagez-le.",
     "utilitaires pour votre PC", "Votre avis sur ", ""},
    // it
    {"Passa al tema scuro", "Tema di sistema", "Passa al tema chiaro", "Lingua dell'interfaccia",
     "Informazioni", "Questa utility è gratuita: usala e condividila.", "utility per il tuo PC",
     "Feedback su ", ""},
    // nl
    {"Naar donker thema", "Systeemthema", "Naar licht thema", "Taal van de interface", "Over",
     "Dit hulpmiddel is gratis — gebruik en deel het.", "hulpmiddelen voor je pc", "Feedback op ",
     ""},
    // pl
    {"Przełącz na ciemny motyw", "Motyw systemowy", "Przełącz na jasny motyw", "Język interfejsu",
     "O programie", "To narzędzie jest bezpłatne — korzystaj i udostępniaj.",
     "narzędzia dla Twojego komputera", "Opinie na ", ""},
    // pt
    {"Mudar para o tema escuro", "Tema do sistema", "Mudar para o tema claro",
     "Idioma da interface", "Sobre", "Este utilitário é gratuito — use e compartilhe.",
     "utilitários para o seu PC", "Comentários em ", ""},
    // sv
    {"Byt till mörkt tema", "Systemtema", "Byt till ljust tema", "Gränssnittsspråk", "Om",
     "Det här verktyget är gratis — använd och dela det.", "verktyg för din dator",
     "Återkoppling på ", ""},
    // tr
    {"Koyu temaya geç", "Sistem teması", "Açık temaya geç", "Arayüz dili", "Hakkında",
     "Bu araç ücretsizdir — kullanın ve paylaşın.", "PC'niz için araçlar", "",
     " üzerinden geri bildirim"},
    // zh
    {"切换到深色主题", "跟随系统主题", "切换到浅色主题", "界面语言", "关于",
     "本工具免费使用，欢迎分享。", "为你的电脑提供的工具", "在 ", " 上反馈"},
    // ja
    {"ダークテーマに切り替え", "システムテーマ", "ライトテーマに切り替え", "インターフェース言語",
     "このアプリについて", "このツールは無料です。ぜひ使って共有してください。", "PCのためのツール",
     "", " でフィードバック"},
    // ko
    {"어두운 테마로 전환", "시스템 테마", "밝은 테마로 전환", "인터페이스 언어", "정보",
     "이 도구는 무료입니다 — 사용하고 공유하세요.", "PC를 위한 도구", "", "에서 피드백"},
}};

}  // namespace

KorvelShellStrings korvelShellStringsFor(KorvelLocale locale, std::string_view siteHost) {
  const auto index = static_cast<std::size_t>(locale);
  // The check comes first because operator[] of std::array does not test its index. Number 4 picks
  // the German row; 16 is past the end and gets row 0, English.
  const ShellTexts& t = index < kTexts.size() ? kTexts[index] : kTexts[0];
  std::string feedback;
  // Reserves the exact length in bytes: "Feedback on " has 12 and "korvel.example" 14, so 26 in
  // English.
  feedback.reserve(t.feedbackBeforeHost.size() + siteHost.size() + t.feedbackAfterHost.size());
  // An empty fragment adds nothing: English gives "Feedback on korvel.example", Turkish
  // "korvel.example üzerinden geri bildirim".
  feedback.append(t.feedbackBeforeHost).append(siteHost).append(t.feedbackAfterHost);
  // Filled by position, so the order must be that of the members of KorvelShellStrings. Nine table
  // fields become eight strings, as the two feedback fragments are now one label.
  return KorvelShellStrings{
      std::string(t.switchToDark),      std::string(t.switchToSystem), std::string(t.switchToLight),
      std::string(t.interfaceLanguage), std::string(t.aboutLabel),     std::string(t.freeToUse),
      std::string(t.tagline),           std::move(feedback),
  };
}

const toolkit::Provider<KorvelShellStrings> korvelShellStringsProvider(
    "korvelShellStringsProvider", [](toolkit::Ref& ref) {
      // The language is watched and the record below only read, so a language change is what
      // triggers a new set.
      const KorvelLocale locale = ref.watch(korvelLocaleProvider);
      return korvelShellStringsFor(locale, korvelSiteHost(ref.read(appSpecProvider).website));
    });

}  // namespace korvel
