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

namespace engine::x11 {

class Appearance;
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
                                         Clipboard& clipboard, const Appearance& appearance);
  ~X11View() override;
  X11View(const X11View&) = delete;
  X11View& operator=(const X11View&) = delete;

  Window window() const { return window_; }
  void setEngine(EngineCore* engine) { engine_ = engine; }
  // The loop that watches the application's descriptors; none until the engine starts.
  void setRunLoop(RunLoop* loop) { loop_ = loop; }
  // Events whose window is the view's; true when it was one.
  bool handleEvent(XEvent& event);
  // The desktop's DPI changed: the logical size changes with it.
  void setDpi(int dpi);
  bool usesSharedMemory() const { return presenter_.usesSharedMemory(); }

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
          int dpi, Clipboard& clipboard, const Appearance& appearance);

  void openInputMethod();
  void dispatch(EngineEvent& event);
  void onButton(const XButtonEvent& button, bool press);
  // A press; `knownRepeat` when the caller already knows it to be an auto-repeat.
  void onKeyPress(XKeyEvent& key, bool knownRepeat);
  void onKeyRelease(XKeyEvent& key);
  void sendText(XKeyEvent& key, unsigned long keysym);
  uint32_t logicalKey(const XKeyEvent& key) const;
  // Before the window was ever on screen: the frame becomes its background, which the server
  // paints in the same step that maps it.
  void holdAsBackground(const Framebuffer& framebuffer);
  void dropBackground();

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  Presenter presenter_;
  Pixmap background_ = None;
  int backgroundWidth_ = 0, backgroundHeight_ = 0;
  bool exposed_ = false;
  Clipboard& clipboard_;
  const Appearance& appearance_;
  EngineCore* engine_ = nullptr;
  RunLoop* loop_ = nullptr;
  int width_, height_;  // physical pixels
  double scale_;
  const Framebuffer* shown_ = nullptr;
  XIM inputMethod_ = nullptr;
  XIC inputContext_ = nullptr;
  bool focused_ = false;
  bool detectableRepeat_ = false;
  std::set<unsigned> keysDown_;
};

}  // namespace engine::x11
