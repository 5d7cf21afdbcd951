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

  bool valid() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  // Where input and size changes go; none until the engine exists.
  void setEngine(EngineCore* engine) { engine_ = engine; }
  // The monitor's DPI changed (the top-level window was told).
  void setDpi(unsigned dpi);
  unsigned dpi() const { return dpi_; }

  void present(Framebuffer& framebuffer) override;
  EngineViewMetrics metrics() const override;
  bool setClipboardText(const std::string& text) override;
  bool prefersDark() const override;
  std::string systemLocale() const override;
  void writeOutput(int stream, const std::string& text) override;

  static const wchar_t* className();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  void blit(HDC dc, const Framebuffer& framebuffer, const RECT& area);
  void pointer(uint32_t type, LPARAM lparam, uint32_t button);
  void wheel(WPARAM wparam, bool horizontal);
  void key(uint32_t type, WPARAM wparam, LPARAM lparam);
  void character(wchar_t unit);
  void resized(int width, int height);
  void dispatch(const EngineEvent& event);

  HWND window_ = nullptr;
  EngineCore* engine_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  unsigned dpi_ = 96;
  bool pointerInside_ = false;
  unsigned buttonsDown_ = 0;
  wchar_t highSurrogate_ = 0;
};

}  // namespace engine::win32
