#pragma once

#include <windows.h>

#include <string>

// A small top-level window: registers its class on first use, creates itself hidden at a
// DPI-scaled place, keeps one child (the content) filling its client area, follows DPI changes,
// gives its title bar the system's light or dark look, and can end the message loop when it is
// destroyed.
class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the native window, hidden; origin and size in logical pixels. False when the window
  // or OnWindowCreated fails.
  bool Open(const std::wstring& title, Point origin, Size size);
  // True when the window was visible before.
  bool ShowNormal();
  void Teardown();
  void AttachContent(HWND content);
  RECT ClientArea() const;
  void SetExitOnClose(bool exitOnClose) { _exitOnClose = exitOnClose; }

  HWND windowHandle() const { return _windowHandle; }
  HWND contentHandle() const { return _contentHandle; }

  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void ApplyTitleBarTheme(HWND window);

  // For tests: how many window objects exist, and whether the class is registered.
  static int liveWindowCount() { return _liveWindowCount; }
  static bool windowClassRegistered() { return _windowClassRegistered; }
  static const wchar_t* className();

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool OnWindowCreated() { return true; }
  virtual void OnWindowDestroyed() {}

 private:
  bool _exitOnClose = false;
  HWND _windowHandle = nullptr;
  HWND _contentHandle = nullptr;

  static int _liveWindowCount;
  static bool _windowClassRegistered;
};
