#pragma once

#include "core/src/app/korvel_locale.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/l10n/locale.h"

namespace korvel {

// The toolkit locale of an interface language: its two-letter code, without script or country.
toolkit::Locale toolkitLocale(KorvelLocale locale);

// The root view of a tool: the application view with the tool's title, the maker's two themes
// and the theme mode, the interface language and the sixteen supported ones, around `home`.
// Rebuilt whenever the record, the language or the theme mode changes.
class KorvelAppView final : public toolkit::ComposedView {
 public:
  explicit KorvelAppView(toolkit::ViewPtr home) : _home(std::move(home)) {}
  toolkit::ViewPtr build(toolkit::BuildContext& context) const override;

 private:
  toolkit::ViewPtr _home;
};

toolkit::ViewPtr KorvelApp(toolkit::ViewPtr home);

}  // namespace korvel
