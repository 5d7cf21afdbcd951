/*
 * Decides the interface language and keeps it as notifier state. On first use build() gathers the
 * candidate texts, resolveLocale takes the first one that _parse recognises, and the result is
 * stored if the settings held nothing. From then on the stored text takes part in the choice, and
 * set() replaces both the state and that text. The two writers share one settings key with
 * build()'s read, so they must keep to the same two-letter codes.
 */
#include "core/src/app/locale.h"

#include <exception>

#include "core/src/app/app_providers.h"
#include "core/src/platform/environment.h"
#include "core/src/platform/installer_language.h"
#include "core/src/platform/system_locale.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {

namespace {

constexpr std::string_view kSettingsKey = "locale";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<KorvelLocale> _parse(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view view = *text;
  while (!view.empty() && isBlank(view.front())) view.remove_prefix(1);
  while (!view.empty() && isBlank(view.back())) view.remove_suffix(1);
  if (view.empty()) return std::nullopt;

  // "zh_CN" leaves "zh"; "-US" leaves an empty text, which matches no language below.
  std::string language(view.substr(0, view.find_first_of("-_")));
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (language == "english") return KorvelLocale::en;
  if (language == "russian") return KorvelLocale::ru;
  for (KorvelLocale locale : kKorvelLocales) {
    if (korvelLocaleName(locale) == language) return locale;
  }
  return std::nullopt;
}

KorvelLocale resolveLocale(const std::optional<std::string>& environment,
                           const std::optional<std::string>& installer,
                           const std::optional<std::string>& stored,
                           const std::optional<std::string>& systemLocale) {
  // The order here is what ranks the sources, and it differs from the parameter order: stored
  // comes before installer. An unrecognised text is passed over, so environment "xx" with stored
  // "de" gives de.
  for (const auto* source : {&environment, &stored, &installer, &systemLocale}) {
    if (auto locale = _parse(*source)) return *locale;
  }
  return KorvelLocale::en;
}

KorvelLocaleSources KorvelLocaleSources::system() {
  return {
      [] { return platform::environmentVariable("KORVEL_LOCALE"); },
      [](const std::string& id) { return platform::readInstallerLanguage(id); },
      [] { return platform::systemLocaleName(); },
  };
}

KorvelLocale KorvelLocaleController::build(toolkit::Ref& ref) {
  const auto settings = ref.watch(settingsServiceProvider);
  const auto stored = settings->getString(std::string(kSettingsKey));
  // A stored choice always wins over the installer's, so the registry is only read before the
  // first choice has been stored.
  std::optional<std::string> installer;
  // With a stored text that cannot be read the installer is not asked either, and the choice falls
  // to the environment or the system locale.
  if (!stored) installer = _sources.installer(ref.watch(appSpecProvider).id);
  const auto environment = _sources.environment();
  const auto systemLocale = _sources.systemLocale();

  const KorvelLocale result = resolveLocale(environment, installer, stored, systemLocale);
  // Only a first start stores; a stored value, even one that cannot be read, is left alone.
  if (!stored) {
    // The resolved language is stored whatever its source: a first start under KORVEL_LOCALE=fr
    // stores "fr", which still holds once the variable is gone.
    settings->setString(std::string(kSettingsKey), std::string(korvelLocaleName(result)));
  }
  return result;
}

toolkit::Completion KorvelLocaleController::set(KorvelLocale locale) {
  // The state changes before the write, so the interface switches even when storing fails. An
  // exception thrown on the way becomes a failed completion, which leaves callers one place to
  // look for errors.
  setState(locale);
  try {
    return ref()
        .read(settingsServiceProvider)
        ->setString(std::string(kSettingsKey), std::string(korvelLocaleName(locale)));
  } catch (const std::exception& e) {
    return toolkit::Completion::failure(e.what());
  }
}

const toolkit::NotifierProvider<KorvelLocaleController> korvelLocaleProvider(
    "korvelLocaleProvider");

}  // namespace korvel
