#include "engine/src/x11/x11_presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>

#include "engine/src/x11/x11_error_trap.h"

namespace engine::x11 {

bool Presenter::supports(const Visual* visual, int depth) {
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
}

Presenter::Presenter(Display* display, Drawable target, Visual* visual, int depth,
                     bool allowSharedMemory)
    : _display(display),
      _target(target),
      _visual(visual),
      _depth(depth),
      _gc(XCreateGC(display, target, 0, nullptr)),
      _sharedAvailable(allowSharedMemory && XShmQueryExtension(display) == True) {}

Presenter::~Presenter() {
  _releaseSharedImage();
  XFreeGC(_display, _gc);
}

void Presenter::_releaseSharedImage() {
  if (!_sharedImage) return;
  XShmDetach(_display, &_segment);
  XSync(_display, False);
  shmdt(_segment.shmaddr);
  _sharedImage->data = nullptr;
  XDestroyImage(_sharedImage);
  _sharedImage = nullptr;
}

bool Presenter::_ensureSharedImage(int width, int height) {
  if (_sharedImage && _sharedImage->width == width && _sharedImage->height == height) return true;
  _releaseSharedImage();
  XImage* image =
      XShmCreateImage(_display, _visual, _depth, ZPixmap, nullptr, &_segment, width, height);
  if (!image) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
  _segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (_segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(_segment.shmid, nullptr, 0);
  // shmat's failure value is (void*)-1; compared as a number, not made from one.
  const bool mapped = reinterpret_cast<intptr_t>(address) != -1;
#ifdef MADV_POPULATE_WRITE
  // Every page is drawn into at the first frame: mapped in one call rather than a fault each.
  if (mapped) madvise(address, bytes, MADV_POPULATE_WRITE);
#endif
  _segment.shmaddr = image->data = mapped ? static_cast<char*>(address) : nullptr;
  _segment.readOnly = False;
  bool attached = false;
  if (mapped) {
    // A server on another machine cannot reach the segment and answers with an error.
    ErrorTrap trap(_display);
    XShmAttach(_display, &_segment);
    attached = !trap.caught();
  }
  // Marked for removal now, so it goes away with the last detach even if we crash.
  shmctl(_segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  _sharedImage = image;
  return true;
}

uint32_t* Presenter::sharedPixels(int width, int height) {
  if (!_sharedAvailable || width <= 0 || height <= 0) return nullptr;
  if (!_ensureSharedImage(width, height)) {
    _sharedAvailable = false;
    return nullptr;
  }
  if (_sharedImage->bytes_per_line != width * 4 || _sharedImage->bits_per_pixel != 32) {
    return nullptr;
  }
  return reinterpret_cast<uint32_t*>(_sharedImage->data);
}

void Presenter::present(const Framebuffer& framebuffer, const std::vector<IRect>& areas) {
  presentTo(_target, framebuffer, areas);
}

void Presenter::presentTo(Drawable target, const Framebuffer& framebuffer,
                          const std::vector<IRect>& areas) {
  const int width = framebuffer.width(), height = framebuffer.height();
  if (width == 0 || height == 0) return;
  if (_sharedAvailable && !_ensureSharedImage(width, height)) _sharedAvailable = false;

  if (_sharedAvailable) {
    // Drawn straight into the shared image, the frame needs no copy.
    const bool inPlace =
        framebuffer.row(0) == reinterpret_cast<const uint32_t*>(_sharedImage->data);
    for (const IRect& area : areas) {
      const IRect a = area.intersected(framebuffer.bounds());
      if (a.isEmpty()) continue;
      for (int y = a.top; y < a.bottom && !inPlace; ++y) {
        std::memcpy(_sharedImage->data + static_cast<size_t>(y) * _sharedImage->bytes_per_line +
                        static_cast<size_t>(a.left) * 4,
                    framebuffer.row(y) + a.left, static_cast<size_t>(a.width()) * 4);
      }
      XShmPutImage(_display, target, _gc, _sharedImage, a.left, a.top, a.left, a.top, a.width(),
                   a.height(), False);
    }
    // Not waited for: the server reads the segment when it handles the request, long before the
    // next frame (paced at 16 ms) writes it again. A server that lags a whole frame would show
    // pixels of the next frame a little early, and that frame's own request puts them right.
    XFlush(_display);
    return;
  }

  // Xlib copies the pixels into the request, so the image can borrow the framebuffer's memory.
  XImage* image = XCreateImage(_display, _visual, _depth, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(framebuffer.row(0))),
                               width, height, 32, 0);
  if (!image) return;
  for (const IRect& area : areas) {
    const IRect a = area.intersected(framebuffer.bounds());
    if (a.isEmpty()) continue;
    XPutImage(_display, target, _gc, image, a.left, a.top, a.left, a.top, a.width(), a.height());
  }
  image->data = nullptr;
  XDestroyImage(image);
  XFlush(_display);
}

}  // namespace engine::x11
