#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/platform/native_library.h"
#include "picker/src/logic/screen_probe.h"

// libxcb's connection type, kept opaque here so that its headers stay out of those who include us.
struct xcb_connection_t;

namespace dapplet {

// The probe on X11: libxcb opened by name, its functions bound by name. The connection plays the
// part of the screen device context: opened on first need, kept until dispose(). Positions are on
// the root window of the default screen. Presses are seen as the X Input extension's raw button
// events on the root window, which every client may receive without grabbing the pointer.
// A sample is one round trip: the pointer query (position and buttons in one reply) travels with
// a read of the pixel where the last sample was, which is the answer while the pointer rests (and,
// reading from windows, the same window is under it at the same place); only a pointer that moved
// costs a second read, at its new place.
class X11ScreenProbe final : public SystemScreenProbe {
 public:
  // Where a pixel is read. XWayland's root window has no contents (the desktop composes the
  // screen, not the X server), but each of its top-level windows keeps its own: there a pixel is
  // read from the top-level window at the point, and a point over no X window reads nothing.
  enum class Pixels { kFromRoot, kFromWindows };

  // Raises when libxcb or one of its functions is missing.
  explicit X11ScreenProbe(Pixels pixels = Pixels::kFromRoot);
  ~X11ScreenProbe() override;
  X11ScreenProbe(const X11ScreenProbe&) = delete;
  X11ScreenProbe& operator=(const X11ScreenProbe&) = delete;

  std::optional<ScreenPoint> cursorPos() override;
  std::optional<PickedColor> colorAt(int x, int y) override;
  bool leftButtonDown() override;
  bool watchPresses(const ProbeLoop& loop, std::function<void()> onPress) override;
  std::vector<ScreenPress> takePresses() override;
  // Stops watching presses and closes the connection, if one is open.
  void dispose() override;

  bool connected() const { return _connection != nullptr; }
  // Requests sent, and waits for their answers, on the probe's connection so far (for counting
  // what a sample costs).
  std::uint64_t requestsMade() const { return _requests; }
  std::uint64_t roundTrips() const { return _roundTrips; }
  bool watchingPresses() const { return _watch != 0; }

  // The logical button that a physical one stands for under the pointer mapping (a left-handed
  // person's mapping swaps 1 and 3); 0 when the mapping does not cover it.
  static int logicalButton(const std::vector<unsigned char>& mapping, int physical);

 private:
  struct Functions;
  struct Screen;
  struct Pointer {
    ScreenPoint position;
    unsigned int buttons;
  };
  struct Pixel {
    ScreenPoint position;
    std::optional<PickedColor> color;
  };
  struct WindowPoint {
    std::uint32_t window;
    ScreenPoint at;  // in the window's own coordinates
  };

  // The connection, opened on first need. A failure to connect is not kept: the next call tries
  // again.
  xcb_connection_t* _open();
  // With `pixelAhead`, the pixel where the last one was read goes along in the same flight.
  std::optional<Pointer> _queryPointer(bool pixelAhead);
  // Turns the raw presses that reached this connection into ScreenPress records, each read at
  // once; the pointer has barely moved since. Reads the connection only with `read`; otherwise
  // takes what earlier answers brought along.
  void _collectPresses(bool read);
  // Whether the X Input extension's raw presses are now selected on the root window.
  bool _selectRawPresses();
  void _stopWatching();
  // The colour in a one-pixel image the server answered (a malloc'd xcb_get_image_reply_t),
  // which is freed.
  std::optional<PickedColor> _colorOf(void* reply) const;
  std::optional<PickedColor> _readPixel(int x, int y);

  Pixels _pixels;
  korvel::platform::NativeLibrary _xcb;
  std::unique_ptr<const Functions> _functions;
  xcb_connection_t* _connection = nullptr;
  std::unique_ptr<const Screen> _screen;
  std::uint64_t _requests = 0;
  std::uint64_t _roundTrips = 0;
  // The buttons read with this sample's position, until leftButtonDown takes them.
  std::optional<unsigned int> _sampleButtons;
  // Where the last pixel was read, and the pixel read there again along with the pointer, until
  // colorAt takes it.
  std::optional<ScreenPoint> _lastRead;
  // From windows: the top-level window where the last pixel was read, and the point in it.
  std::optional<WindowPoint> _lastWindow;
  std::optional<Pixel> _pixelAhead;

  int _inputOpcode = -1;
  ProbeLoop _loop;
  std::uint64_t _watch = 0;
  std::function<void()> _onPress;
  std::vector<ScreenPress> _presses;
  bool _collecting = false;
};

}  // namespace dapplet
