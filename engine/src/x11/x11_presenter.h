#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "engine/src/render/framebuffer.h"

namespace engine::x11 {

// Copies framebuffer rectangles to a window (or any drawable): through a shared-memory image when
// the server offers MIT-SHM and can attach our segment (a local server), else with plain XPutImage.
class Presenter {
 public:
  // The target must have a 24- or 32-bit TrueColor visual laid out as 0x00RRGGBB, the
  // framebuffer's layout; supports() tells. Without `allowSharedMemory` it always uses
  // XPutImage, as it does for a server on another machine.
  Presenter(Display* display, Drawable target, Visual* visual, int depth,
            bool allowSharedMemory = true);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  static bool supports(const Visual* visual, int depth);

  void present(const Framebuffer& framebuffer, const std::vector<IRect>& areas);
  bool usesSharedMemory() const { return _sharedAvailable; }

 private:
  bool _ensureSharedImage(int width, int height);
  void _releaseSharedImage();

  Display* _display;
  Drawable _target;
  Visual* _visual;
  int _depth;
  GC _gc;
  bool _sharedAvailable;
  XShmSegmentInfo _segment{};
  XImage* _sharedImage = nullptr;
};

}  // namespace engine::x11
