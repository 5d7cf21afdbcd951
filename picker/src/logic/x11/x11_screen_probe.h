#pragma once

#include <memory>
#include <optional>

#include "core/src/platform/native_library.h"
#include "picker/src/logic/screen_probe.h"

// Xlib's connection type, kept opaque here so that Xlib's macros stay out of those who include us.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's name, not ours

namespace dapplet {

// The probe on X11: libX11 opened by name, its functions bound by name. The display connection
// plays the part of the screen device context: opened on first need, kept until dispose().
// Positions are on the root window of the default screen.
class X11ScreenProbe final : public SystemScreenProbe {
 public:
  // Raises when libX11 or one of its functions is missing.
  X11ScreenProbe();
  ~X11ScreenProbe() override;
  X11ScreenProbe(const X11ScreenProbe&) = delete;
  X11ScreenProbe& operator=(const X11ScreenProbe&) = delete;

  std::optional<ScreenPoint> cursorPos() override;
  std::optional<PickedColor> colorAt(int x, int y) override;
  bool leftButtonDown() override;
  // Closes the display connection, if one is open.
  void dispose() override;

  bool connected() const { return _display != nullptr; }

 private:
  struct Functions;
  struct Pointer {
    ScreenPoint position;
    unsigned int buttons;
  };

  // The display connection, opened on first need. A failure to connect is not kept: the next
  // call tries again.
  _XDisplay* _connection();
  std::optional<Pointer> _queryPointer();

  korvel::platform::NativeLibrary _x11;
  std::unique_ptr<const Functions> _functions;
  _XDisplay* _display = nullptr;
};

}  // namespace dapplet
