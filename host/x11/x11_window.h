#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace engine::x11 {
class RunLoop;
}

// A small top-level window: created hidden at a DPI-scaled place, keeps one child (the content)
// filling it, passes the keyboard focus to that child when activated, gives the window manager's
// frame the desktop's light or dark look, and can end the run loop when it is closed.
class X11Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  X11Window(Display* display, engine::x11::RunLoop& loop);
  virtual ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // Creates the native window, hidden; origin and size in logical pixels. False when the window
  // or OnWindowCreated fails.
  bool Open(const std::string& title, Point origin, Size size);
  // True when the window was visible before.
  bool ShowNormal();
  void Teardown();
  void AttachContent(Window content);
  Size ClientArea() const;
  void SetExitOnClose(bool exitOnClose) { _exitOnClose = exitOnClose; }

  // Every event of the run loop comes here.
  void Dispatch(XEvent& event) { HandleEvent(event); }

  Display* display() const { return _display; }
  Window windowHandle() const { return _windowHandle; }
  Window contentHandle() const { return _contentHandle; }

  // Asks the desktop for its preference, then applies it.
  void ApplyTitleBarTheme();
  void ApplyTitleBarTheme(bool dark);

 protected:
  virtual void HandleEvent(XEvent& event);
  virtual bool OnWindowCreated() { return true; }
  virtual void OnWindowDestroyed() {}
  engine::x11::RunLoop& loop() { return _loop; }

 private:
  // The application icon, for the taskbar and the window switcher.
  void _setIcon(Window window);
  void _close();

  Display* _display;
  engine::x11::RunLoop& _loop;
  bool _exitOnClose = false;
  Window _windowHandle = None;
  Window _contentHandle = None;
  bool _iconSet = false;
  // When the focus was last handed to the content, and whether the desktop wants it kept here.
  std::chrono::steady_clock::time_point _focusHandedOn{};
  int _quickReturns = 0;
  bool _focusStaysHere = false;
  Atom _wmProtocols, _wmDeleteWindow;
};
