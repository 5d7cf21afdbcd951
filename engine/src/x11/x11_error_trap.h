#pragma once

#include <X11/Xlib.h>

namespace engine::x11 {

// Catches the X protocol errors of the requests made while it lives (Xlib's default handler
// would end the process). Syncs on construction and destruction so that only those requests
// count. The handler is process-wide: use on the UI thread only.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Syncs and tells whether an error arrived so far.
  bool caught();

 private:
  Display* _display;
  int (*_previous)(Display*, XErrorEvent*);
};

}  // namespace engine::x11
