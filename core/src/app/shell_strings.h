#pragma once

#include <string>
#include <string_view>

#include "core/src/app/korvel_locale.h"
#include "toolkit/src/state/provider.h"

namespace korvel {

// The shell's own texts in one interface language. Immutable once made.
struct KorvelShellStrings {
  std::string switchToDark;       // theme button tooltip while the mode is light
  std::string switchToSystem;     // ... while the mode is dark
  std::string switchToLight;      // ... while the mode is system
  std::string interfaceLanguage;  // language menu button tooltip
  std::string aboutLabel;         // the more-menu's entry
  std::string freeToUse;          // last line of the About dialog
  std::string tagline;            // About notice line and footer
  std::string feedbackLabel;      // end of the footer, naming the maker's site by its host

  friend bool operator==(const KorvelShellStrings&, const KorvelShellStrings&) = default;
};

// The texts for `locale`, the feedback label naming `siteHost` (e.g. "korvel.example"). A value
// outside the sixteen languages gets the English texts.
KorvelShellStrings korvelShellStringsFor(KorvelLocale locale, std::string_view siteHost);

// The shell's texts in the interface language: recomputed, and the shell rebuilt, whenever the
// language changes. The feedback label names the host of the application record's site.
extern const toolkit::Provider<KorvelShellStrings> korvelShellStringsProvider;

}  // namespace korvel
