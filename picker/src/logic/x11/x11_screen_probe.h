#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/platform/native_library.h"
#include "picker/src/logic/screen_probe.h"

// Xlib's connection type, kept opaque here so that Xlib's macros stay out of those who include us.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's name, not ours

namespace dapplet {

// The probe on X11: libX11 opened by name, its functions bound by name. The display connection
// plays the part of the screen device context: opened on first need, kept until dispose().
// Positions are on the root window of the default screen. Presses are seen as the X Input
// extension's raw button events on the root window (libXi, also opened by name), which every
// client may receive without grabbing the pointer. A sample costs two requests: the pointer
// (position and buttons in one reply) and the pixel, read into a one-pixel image in memory shared
// with the server (libXext, opened by name), so that a resting sample allocates nothing.
class X11ScreenProbe final : public SystemScreenProbe {
 public:
  // Where a pixel is read. XWayland's root window has no contents (the desktop composes the
  // screen, not the X server), but each of its top-level windows keeps its own: there a pixel is
  // read from the top-level window at the point, and a point over no X window reads nothing.
  enum class Pixels { kFromRoot, kFromWindows };

  // Raises when libX11 or one of its functions is missing.
  explicit X11ScreenProbe(Pixels pixels = Pixels::kFromRoot);
  ~X11ScreenProbe() override;
  X11ScreenProbe(const X11ScreenProbe&) = delete;
  X11ScreenProbe& operator=(const X11ScreenProbe&) = delete;

  std::optional<ScreenPoint> cursorPos() override;
  std::optional<PickedColor> colorAt(int x, int y) override;
  bool leftButtonDown() override;
  bool watchPresses(const ProbeLoop& loop, std::function<void()> onPress) override;
  std::vector<ScreenPress> takePresses() override;
  // Stops watching presses and closes the display connection, if one is open.
  void dispose() override;

  bool connected() const { return _display != nullptr; }
  // Requests sent on the probe's connection so far (for counting what a sample costs).
  std::uint64_t requestsMade() const;
  bool watchingPresses() const { return _watch != 0; }

  // The logical button that a physical one stands for under the pointer mapping (a left-handed
  // person's mapping swaps 1 and 3); 0 when the mapping does not cover it.
  static int logicalButton(const std::vector<unsigned char>& mapping, int physical);

 private:
  struct Functions;
  struct InputFunctions;
  struct PixelBuffer;
  struct Pointer {
    ScreenPoint position;
    unsigned int buttons;
  };

  // The display connection, opened on first need. A failure to connect is not kept: the next
  // call tries again.
  _XDisplay* _connection();
  std::optional<Pointer> _queryPointer();
  // Turns the raw presses that reached this connection into ScreenPress records, each read at
  // once; the pointer has barely moved since.
  void _collectPresses();
  // Whether the X Input extension's raw presses are now selected on the root window.
  bool _selectRawPresses();
  void _stopWatching();
  // The shared-memory pixel of this connection, where the server offers it.
  void _openPixelBuffer();
  void _closePixelBuffer();
  // The pixel at (x, y) of `drawable`, through the shared image where it fits the drawable.
  std::optional<PickedColor> _readPixel(unsigned long drawable, int x, int y);

  Pixels _pixels;
  korvel::platform::NativeLibrary _x11;
  std::unique_ptr<const Functions> _functions;
  _XDisplay* _display = nullptr;
  std::unique_ptr<PixelBuffer> _pixel;
  // The buttons read with this sample's position, until leftButtonDown takes them.
  std::optional<unsigned int> _sampleButtons;

  // Press watching: libXi stays unopened until the first watch.
  std::optional<korvel::platform::NativeLibrary> _xi;
  std::unique_ptr<const InputFunctions> _inputFunctions;
  int _inputOpcode = -1;
  ProbeLoop _loop;
  std::uint64_t _watch = 0;
  std::function<void()> _onPress;
  std::vector<ScreenPress> _presses;
  bool _collecting = false;
};

}  // namespace dapplet
