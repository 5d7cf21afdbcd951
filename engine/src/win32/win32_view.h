#pragma once

#include <windows.h>

#include <string>

#include "engine/src/core/view_backend.h"

namespace engine {
class EngineCore;
}

namespace engine::win32 {

// The engine's view: a child window that presents the engine's frames and turns the window
// messages it receives into the engine's input events. It is created before it has a parent, as
// a message-only child, and becomes a visible child when the host adopts it with SetParent.
class Win32View final : public ViewBackend {
 public:
  // A view of `width` x `height` physical pixels.
  Win32View(int width, int height);
  ~Win32View() override;
  Win32View(const Win32View&) = delete;
  Win32View& operator=(const Win32View&) = delete;

  bool valid() const { return _window != nullptr; }
  HWND window() const { return _window; }
  // Where input and size changes go; none until the engine exists.
  void setEngine(EngineCore* engine) { _engine = engine; }
  // The monitor's DPI changed (the top-level window was told).
  void setDpi(unsigned dpi);
  unsigned dpi() const { return _dpi; }

  void present(Framebuffer& framebuffer) override;
  EngineViewMetrics metrics() const override;
  bool setClipboardText(const std::string& text) override;
  bool prefersDark() const override;
  std::string systemLocale() const override;
  void writeOutput(int stream, const std::string& text) override;

  static const wchar_t* className();

 private:
  static LRESULT CALLBACK _windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT _handle(UINT message, WPARAM wparam, LPARAM lparam);
  void _paint();
  void _blit(HDC dc, const Framebuffer& framebuffer, const RECT& area);
  void _pointer(uint32_t type, LPARAM lparam, uint32_t button);
  void _wheel(WPARAM wparam, bool horizontal);
  void _key(uint32_t type, WPARAM wparam, LPARAM lparam);
  void _character(wchar_t unit);
  void _resized(int width, int height);
  void _dispatch(const EngineEvent& event);

  HWND _window = nullptr;
  EngineCore* _engine = nullptr;
  int _width = 0;
  int _height = 0;
  unsigned _dpi = 96;
  bool _pointerInside = false;
  unsigned _buttonsDown = 0;
  wchar_t _highSurrogate = 0;
};

}  // namespace engine::win32
