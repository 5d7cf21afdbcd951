#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/src/app/korvel_locale.h"
#include "toolkit/src/async/future.h"
#include "toolkit/src/state/provider.h"

namespace korvel {

// Reads a language tag or name loosely: blanks around it and letter case do not matter, the part
// after the first "-" or "_" is ignored ("pt-BR", "zh_CN"), and of the language names only
// "english" and "russian" are known. Nothing when no language is recognised.
std::optional<KorvelLocale> _parse(const std::optional<std::string>& text);

// The first recognised of, in this order: the environment override, the stored setting, the
// installer's record, the system locale; English when none is.
KorvelLocale resolveLocale(const std::optional<std::string>& environment,
                           const std::optional<std::string>& installer,
                           const std::optional<std::string>& stored,
                           const std::optional<std::string>& systemLocale);

// Where the language may come from, besides the settings store. Tests replace them.
struct KorvelLocaleSources {
  std::function<std::optional<std::string>()> environment;  // KORVEL_LOCALE
  std::function<std::optional<std::string>(const std::string& id)> installer;
  std::function<std::optional<std::string>()> systemLocale;

  // The real ones: the environment, the registry, the system's locale settings.
  static KorvelLocaleSources system();
};

// Holds the interface language. Chooses it on first use and stores the choice when nothing was
// stored yet; later changes come from the language menu through set().
class KorvelLocaleController final : public toolkit::Notifier<KorvelLocale> {
 public:
  KorvelLocaleController() : KorvelLocaleController(KorvelLocaleSources::system()) {}
  explicit KorvelLocaleController(KorvelLocaleSources sources) : _sources(std::move(sources)) {}

  // Switches the language at once, then stores it under "locale"; completes with that write.
  toolkit::Completion set(KorvelLocale locale);

 protected:
  KorvelLocale build(toolkit::Ref& ref) override;

 private:
  KorvelLocaleSources _sources;
};

extern const toolkit::NotifierProvider<KorvelLocaleController> korvelLocaleProvider;

}  // namespace korvel
