#pragma once

#include "toolkit/src/async/future.h"
#include "toolkit/src/state/provider.h"
#include "toolkit/src/theme/theme_mode.h"

namespace korvel {

// Holds the theme mode: read from the settings on first use (system unless "light" or "dark" is
// stored), changed by the header's theme button, stored on every change.
class ThemeModeController final : public toolkit::Notifier<toolkit::ThemeMode> {
 public:
  // Switches at once, then stores the mode's name under "themeMode"; completes with that write.
  toolkit::Completion set(toolkit::ThemeMode mode);
  // Steps system -> light -> dark -> system.
  toolkit::Completion toggle();

  // The mode that toggle() selects after `mode`.
  static toolkit::ThemeMode next(toolkit::ThemeMode mode);

 protected:
  toolkit::ThemeMode build(toolkit::Ref& ref) override;
};

extern const toolkit::NotifierProvider<ThemeModeController> themeModeProvider;

}  // namespace korvel
