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
    : display_(display),
      target_(target),
      visual_(visual),
      depth_(depth),
      gc_(XCreateGC(display, target, 0, nullptr)),
      sharedAvailable_(allowSharedMemory && XShmQueryExtension(display) == True) {}

Presenter::~Presenter() {
  releaseSharedImage();
  XFreeGC(display_, gc_);
}

void Presenter::releaseSharedImage() {
  if (!sharedImage_) return;
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  shmdt(segment_.shmaddr);
  sharedImage_->data = nullptr;
  XDestroyImage(sharedImage_);
  sharedImage_ = nullptr;
}

bool Presenter::ensureSharedImage(int width, int height) {
  if (sharedImage_ && sharedImage_->width == width && sharedImage_->height == height) return true;
  releaseSharedImage();
  XImage* image =
      XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &segment_, width, height);
  if (!image) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(segment_.shmid, nullptr, 0);
  // shmat's failure value is (void*)-1; compared as a number, not made from one.
  const bool mapped = reinterpret_cast<intptr_t>(address) != -1;
#ifdef MADV_POPULATE_WRITE
  // Every page is drawn into at the first frame: mapped in one call rather than a fault each.
  if (mapped) madvise(address, bytes, MADV_POPULATE_WRITE);
#endif
  segment_.shmaddr = image->data = mapped ? static_cast<char*>(address) : nullptr;
  segment_.readOnly = False;
  bool attached = false;
  if (mapped) {
    // A server on another machine cannot reach the segment and answers with an error.
    ErrorTrap trap(display_);
    XShmAttach(display_, &segment_);
    attached = !trap.caught();
  }
  // Marked for removal now, so it goes away with the last detach even if we crash.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  sharedImage_ = image;
  return true;
}

uint32_t* Presenter::sharedPixels(int width, int height) {
  if (!sharedAvailable_ || width <= 0 || height <= 0) return nullptr;
  if (!ensureSharedImage(width, height)) {
    sharedAvailable_ = false;
    return nullptr;
  }
  if (sharedImage_->bytes_per_line != width * 4 || sharedImage_->bits_per_pixel != 32) {
    return nullptr;
  }
  return reinterpret_cast<uint32_t*>(sharedImage_->data);
}

void Presenter::present(const Framebuffer& framebuffer, const std::vector<IRect>& areas) {
  presentTo(target_, framebuffer, areas);
}

void Presenter::presentTo(Drawable target, const Framebuffer& framebuffer,
                          const std::vector<IRect>& areas) {
  const int width = framebuffer.width(), height = framebuffer.height();
  if (width == 0 || height == 0) return;
  if (sharedAvailable_ && !ensureSharedImage(width, height)) sharedAvailable_ = false;

  if (sharedAvailable_) {
    // Drawn straight into the shared image, the frame needs no copy.
    const bool inPlace =
        framebuffer.row(0) == reinterpret_cast<const uint32_t*>(sharedImage_->data);
    for (const IRect& area : areas) {
      const IRect a = area.intersected(framebuffer.bounds());
      if (a.isEmpty()) continue;
      for (int y = a.top; y < a.bottom && !inPlace; ++y) {
        std::memcpy(sharedImage_->data + static_cast<size_t>(y) * sharedImage_->bytes_per_line +
                        static_cast<size_t>(a.left) * 4,
                    framebuffer.row(y) + a.left, static_cast<size_t>(a.width()) * 4);
      }
      XShmPutImage(display_, target, gc_, sharedImage_, a.left, a.top, a.left, a.top, a.width(),
                   a.height(), False);
    }
    // The server reads the segment after the request; the next frame may only write it again
    // once it has.
    XSync(display_, False);
    return;
  }

  // Xlib copies the pixels into the request, so the image can borrow the framebuffer's memory.
  XImage* image = XCreateImage(display_, visual_, depth_, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(framebuffer.row(0))),
                               width, height, 32, 0);
  if (!image) return;
  for (const IRect& area : areas) {
    const IRect a = area.intersected(framebuffer.bounds());
    if (a.isEmpty()) continue;
    XPutImage(display_, target, gc_, image, a.left, a.top, a.left, a.top, a.width(), a.height());
  }
  image->data = nullptr;
  XDestroyImage(image);
  XFlush(display_);
}

}  // namespace engine::x11
