#pragma once

#include <string_view>

#include "core/src/app/korvel_locale.h"
#include "picker/src/l10n/app_strings.h"

namespace dapplet {

// The texts of a desktop that lets the picker read the screen only with the person's leave
// (Wayland), in one interface language.
struct ScreenAccessStrings {
  std::string_view pickHint;      // the hint where a click elsewhere is not seen
  std::string_view pointerNote;   // where the pointer is known only over the picker's window
  std::string_view refused;       // the failure notice's reason: the person said no
  std::string_view ended;         // ... the desktop stopped sharing, or its portal went away
  std::string_view unavailable;   // ... nothing to ask (no portal, no PipeWire)
  std::string_view startFailed;   // ... asked, but the desktop failed to begin sharing
  std::string_view askAgain;      // the button under the notice
  std::string_view pickShortcut;  // the desktop's name for the shortcut that picks from anywhere
};

const ScreenAccessStrings& screenAccessStringsFor(korvel::KorvelLocale locale);
// The texts in the language of `strings` (one of appStringsFor's objects); English otherwise.
const ScreenAccessStrings& screenAccessStringsFor(const AppStrings& strings);

}  // namespace dapplet
