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
  void SetExitOnClose(bool exitOnClose) { exitOnClose_ = exitOnClose; }

  // Every event of the run loop comes here.
  void Dispatch(XEvent& event) { HandleEvent(event); }

  Display* display() const { return display_; }
  Window windowHandle() const { return windowHandle_; }
  Window contentHandle() const { return contentHandle_; }

  // Asks the desktop for its preference, then applies it.
  void ApplyTitleBarTheme();
  void ApplyTitleBarTheme(bool dark);

 protected:
  virtual void HandleEvent(XEvent& event);
  virtual bool OnWindowCreated() { return true; }
  virtual void OnWindowDestroyed() {}
  engine::x11::RunLoop& loop() { return loop_; }

 private:
  // The application icon, for the taskbar and the window switcher.
  void SetIcon(Window window);
  void Close();

  Display* display_;
  engine::x11::RunLoop& loop_;
  bool exitOnClose_ = false;
  Window windowHandle_ = None;
  Window contentHandle_ = None;
  // When the focus was last handed to the content, and whether the desktop wants it kept here.
  std::chrono::steady_clock::time_point focusHandedOn_{};
  int quickReturns_ = 0;
  bool focusStaysHere_ = false;
  Atom wmProtocols_, wmDeleteWindow_;
};
