#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <set>
#include <string>

#include "engine/src/core/view_backend.h"
#include "engine/src/x11/x11_presenter.h"

namespace engine {
class EngineCore;
}

namespace engine::posix {
class DesktopAppearance;
}  // namespace engine::posix

namespace engine::x11 {

class Clipboard;
class RunLoop;

// The engine's view on X11: a window that the host makes a child of its own, which shows the
// engine's frames and turns pointer, wheel, key, crossing, focus and size events into engine
// events.
class X11View final : public ViewBackend {
 public:
  // An unmapped window of `width` x `height` physical pixels, a child of the root until the host
  // takes it. Nothing when the display's visual is not one the presenter can fill.
  static std::unique_ptr<X11View> create(Display* display, int width, int height, int dpi,
                                         Clipboard& clipboard,
                                         const posix::DesktopAppearance& appearance);
  ~X11View() override;
  X11View(const X11View&) = delete;
  X11View& operator=(const X11View&) = delete;

  Window window() const { return _window; }
  void setEngine(EngineCore* engine) { _engine = engine; }
  // The loop that watches the application's descriptors; none until the engine starts.
  void setRunLoop(RunLoop* loop) { _loop = loop; }
  // Events whose window is the view's; true when it was one.
  bool handleEvent(XEvent& event);
  // The desktop's DPI changed: the logical size changes with it.
  void setDpi(int dpi);
  // Resizes the window now and tells the engine, without waiting for the server's notice.
  void resize(int width, int height);
  bool usesSharedMemory() const { return _presenter.usesSharedMemory(); }

  // ViewBackend
  void present(Framebuffer& framebuffer) override;
  EngineViewMetrics metrics() const override;
  uint32_t* frameMemory(int width, int height) override;
  bool setClipboardText(const std::string& text) override;
  bool watchDescriptor(int fd, std::function<void()> onReadable) override;
  void unwatchDescriptor(int fd) override;
  bool prefersDark() const override;
  std::string systemLocale() const override;
  void writeOutput(int stream, const std::string& text) override;

 private:
  X11View(Display* display, Window window, Visual* visual, int depth, int width, int height,
          int dpi, Clipboard& clipboard, const posix::DesktopAppearance& appearance);

  void _openInputMethod();
  void _dispatch(EngineEvent& event);
  // The view's size in physical pixels is now this: the engine is told when it changed.
  void _takeSize(int width, int height);
  void _onButton(const XButtonEvent& button, bool press);
  // A press; `knownRepeat` when the caller already knows it to be an auto-repeat.
  void _onKeyPress(XKeyEvent& key, bool knownRepeat);
  void _onKeyRelease(XKeyEvent& key);
  void _sendText(XKeyEvent& key, unsigned long keysym);
  uint32_t _logicalKey(const XKeyEvent& key) const;
  // Before the window was ever on screen: the frame becomes its background, which the server
  // paints in the same step that maps it.
  void _holdAsBackground(const Framebuffer& framebuffer);
  void _dropBackground();

  Display* _display;
  Window _window;
  Visual* _visual;
  int _depth;
  Presenter _presenter;
  Pixmap _background = None;
  int _backgroundWidth = 0, _backgroundHeight = 0;
  bool _exposed = false;
  Clipboard& _clipboard;
  const posix::DesktopAppearance& _appearance;
  EngineCore* _engine = nullptr;
  RunLoop* _loop = nullptr;
  int _width, _height;  // physical pixels
  double _scale;
  const Framebuffer* _shown = nullptr;
  bool _inputMethodTried = false;
  XIM _inputMethod = nullptr;
  XIC _inputContext = nullptr;
  bool _focused = false;
  bool _detectableRepeat = false;
  std::set<unsigned> _keysDown;
};

}  // namespace engine::x11
