/*
 * Builds the page frame around a tool's content: the header, the footer strip and the About
 * dialog. KorvelShellView::build watches the application record, theme mode, language and shell
 * texts; the header's buttons write back through the theme and language notifiers, so a press
 * changes a watched value and leads to a new build. The links in the About dialog and the footer
 * share one path: a tracked address is made first and then handed to open(). The tap and menu
 * callbacks hold a pointer to the build context, which must therefore still be alive when they
 * run.
 */
#include "core/src/app/shell.h"

#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "core/src/analytics.h"
#include "core/src/app/locale.h"
#include "core/src/app/open_url.h"
#include "core/src/app/shell_strings.h"
#include "core/src/app/theme_mode.h"
#include "core/src/branding.h"
#include "toolkit/src/core/app.h"
#include "toolkit/src/engine/engine_task_runner.h"
#include "toolkit/src/icons/icons.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/dialog.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"

namespace korvel {
namespace {

using toolkit::ViewPtr;

// openUrl reports its outcome as a completion. Handing that straight to reportUnhandledFailure
// lets the tap handlers, which have nowhere to return an error, call this and forget it.
void open(toolkit::BuildContext& context, const std::string& url) {
  reportUnhandledFailure(
      openUrl(url, std::make_shared<toolkit::EngineTaskRunner>(context.app().engine())));
}

int currentYear() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
#ifdef _WIN32
  // The two calls take their arguments in opposite order: localtime_s wants the result first,
  // localtime_r the time.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900, so a value of 100 gives 2000.
  return local.tm_year + 1900;
}

void showAbout(toolkit::BuildContext& context, const AppSpec& spec,
               const KorvelShellStrings& strings) {
  const auto& theme = toolkit::themeOf(context);
  toolkit::TextStyle linkStyle = theme.text.bodyMedium.withColor(theme.colors.primary);
  linkStyle.underline = true;
  // The link shows the plain website but opens this tracked form of it. `spec` and `strings` are
  // only references here, so the handlers below keep their own copies of what they need.
  const std::string tracked = korvelTrackedUrl(spec.website, "about", spec.id, spec.version);
  toolkit::BuildContext* where = &context;
  ViewPtr link = toolkit::Tappable(
      {.onTap = [where, tracked] { open(*where, tracked); },
       .builder = [website = spec.website, linkStyle](
                      const toolkit::Interaction&) { return toolkit::Text(website, linkStyle, 1); },
       .focusable = true});
  toolkit::showAboutDialog(
      context, {.applicationName = spec.name,
                .applicationVersion = spec.version,
                .applicationLegalese = "© " + std::to_string(currentYear()) + " " + spec.company +
                                       " — " + strings.tagline,
                .children = {link, toolkit::Gap(0, 8), toolkit::Text(strings.freeToUse)}});
}

struct ThemeButtonLook {
  toolkit::IconData icon;
  std::string tooltip;
};

// Pictures the mode that a press leads to, not the current one: in light mode the button shows a
// moon and "Switch to dark". The cases must follow the cycle of ThemeModeController::next, or the
// button would announce one mode and select another.
ThemeButtonLook themeButtonLook(toolkit::ThemeMode mode, const KorvelShellStrings& strings) {
  switch (mode) {
    case toolkit::ThemeMode::light:
      return {toolkit::icons::moon(), strings.switchToDark};
    case toolkit::ThemeMode::dark:
      return {toolkit::icons::autoBrightness(), strings.switchToSystem};
    case toolkit::ThemeMode::system:
      // Leaves the switch so that the function still returns a look for a value outside the enum.
      break;
  }
  return {toolkit::icons::sun(), strings.switchToLight};
}

}  // namespace

std::string_view languageDisplayName(KorvelLocale locale) {
  // A name's position is the number of its KorvelLocale value: index 4 gives "Deutsch". Moving a
  // name would mislabel a language in the menu, while the code behind that entry, taken from
  // korvelLocaleName, would stay the same.
  static constexpr std::array<std::string_view, 16> kNames = {
      "English",  "Русский",  "Bahasa Indonesia", "Čeština", "Deutsch",   "Español",
      "Français", "Italiano", "Nederlands",       "Polski",  "Português", "Svenska",
      "Türkçe",   "中文",     "日本語",           "한국어"};
  const auto index = static_cast<std::size_t>(locale);
  return index < kNames.size() ? kNames[index] : korvelLocaleName(locale);
}

ViewPtr KorvelShellView::build(toolkit::BuildContext& context) const {
  const AppSpec spec = context.watch(appSpecProvider);
  const toolkit::ThemeMode mode = context.watch(themeModeProvider);
  const KorvelLocale locale = context.watch(korvelLocaleProvider);
  const KorvelShellStrings strings = context.watch(korvelShellStringsProvider);
  const auto& theme = toolkit::themeOf(context);
  toolkit::BuildContext* where = &context;

  // The name gives way first; the version stays whole.
  ViewPtr title = toolkit::Row(
      {KorvelLogo(26), toolkit::Gap(10, 0),
       toolkit::Flexible(toolkit::Text(spec.name, theme.text.titleLarge.withWeight(600), 1)),
       toolkit::Gap(8, 0),
       toolkit::Text("v" + spec.version, theme.text.bodySmall.withColor(theme.colors.outline), 1)},
      {.mainAxisSize = toolkit::MainAxisSize::kMin});

  const ThemeButtonLook look = themeButtonLook(mode, strings);
  // toggle() works out the next mode from the notifier's state at the time of the press, not from
  // the `mode` seen by this build.
  ViewPtr themeButton =
      toolkit::IconButton({.icon = look.icon,
                           .onPressed = [where] { where->notifier(themeModeProvider).toggle(); },
                           .tooltip = look.tooltip});

  ViewPtr languageButton =
      toolkit::MenuButton({.icon = toolkit::icons::globe(),
                           .tooltip = strings.interfaceLanguage,
                           .entries =
                               [where] {
                                 // Read when the entries are asked for, so the check mark follows
                                 // the language of that moment. A plain read is enough, since the
                                 // callback needs the value once and no subscription.
                                 const KorvelLocale current = where->read(korvelLocaleProvider);
                                 std::vector<toolkit::MenuEntry> entries;
                                 for (KorvelLocale l : kKorvelLocales) {
                                   // The label is for the reader; the value is the language's
                                   // code, by which onSelected finds the locale again.
                                   entries.push_back({.label = std::string(languageDisplayName(l)),
                                                      .value = std::string(korvelLocaleName(l)),
                                                      .checked = l == current});
                                 }
                                 return entries;
                               },
                           .onSelected =
                               [where](const std::string& value) {
                                 // Turns the code back into a locale by comparing it with each
                                 // known name; a value that matches none changes nothing.
                                 for (KorvelLocale l : kKorvelLocales) {
                                   if (korvelLocaleName(l) == value)
                                     where->notifier(korvelLocaleProvider).set(l);
                                 }
                               }});

  ViewPtr moreButton = toolkit::MenuButton({.icon = toolkit::icons::more(),
                                            .tooltip = {},
                                            .entries =
                                                [label = strings.aboutLabel] {
                                                  return std::vector<toolkit::MenuEntry>{
                                                      {.label = label, .value = "about"}};
                                                },
                                            .onSelected =
                                                [where, spec, strings](const std::string& value) {
                                                  // This must be the same text as the entry's value
                                                  // above, or choosing the entry would do nothing.
                                                  // `spec` and `strings` are captured by value because
                                                  // the locals of build are gone by then.
                                                  if (value == "about")
                                                    showAbout(*where, spec, strings);
                                                }});

  // The feedback address depends on the language too, so a language change also gives the footer a
  // new link. Tracking is applied last, to the finished address, with "footer" where the About
  // dialog passes "about".
  const std::string footerUrl =
      korvelTrackedUrl(korvelFeedbackUrl(spec.website, locale), "footer", spec.id, spec.version);
  return toolkit::Page({.title = title,
                        .actions = {themeButton, languageButton, moreButton},
                        .body = _content,
                        .bottomBar = FooterBar({.spec = spec,
                                                .tagline = strings.tagline,
                                                .feedbackLabel = strings.feedbackLabel,
                                                .url = footerUrl})});
}

// The view takes over `content` and hands the same one to the page on each build.
ViewPtr KorvelShell(ViewPtr content) { return toolkit::make<KorvelShellView>(std::move(content)); }

// The Builder puts off the theme lookup until the strip has a context of its own; the closure owns
// the props until then.
ViewPtr FooterBar(FooterBarProps props) {
  return toolkit::make<toolkit::Builder>([props =
                                              std::move(props)](toolkit::BuildContext& context) {
    const auto& theme = toolkit::themeOf(context);
    const toolkit::Color muted = theme.colors.outline;
    // One text for the whole line, so that in a narrow window it shrinks as a unit while the icon
    // and the gap keep their size.
    const std::string line =
        props.spec.company + " — " + props.tagline + " · " + props.feedbackLabel;
    toolkit::BuildContext* where = &context;
    const toolkit::Color background = theme.colors.surfaceContainerLowest;
    ViewPtr strip = toolkit::Tappable(
        {.onTap = [where, url = props.url] { open(*where, url); },
         .builder =
             [where, line, muted, background,
              style = theme.text.labelSmall](const toolkit::Interaction& state) {
               // Only the height is fixed; the width is left open with nullopt.
               return toolkit::StateLayerBox(
                   *where, state, background, muted, 0,
                   toolkit::SizedBox(
                       std::nullopt, kFooterHeight,
                       toolkit::Padding(
                           toolkit::EdgeInsets::symmetric(16, 0),
                           toolkit::Row(
                               {toolkit::Icon(toolkit::icons::envelope(), 13, muted),
                                toolkit::Gap(6, 0),
                                toolkit::Flexible(toolkit::Text(line, style.withColor(muted), 1))},
                               {.crossAxisAlignment = toolkit::CrossAxisAlignment::kCenter}))));
             },
         .focusable = false});
    // The tap handler copied the address instead of moving it, because the tooltip needs it here
    // and the builder may run again on the same props.
    return toolkit::Tooltip(props.url, strip);
  });
}

}  // namespace korvel
