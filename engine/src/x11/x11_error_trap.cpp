/*
 * Counts X protocol errors in one process-wide counter that each new trap sets back to zero, so
 * ask caught() before opening another trap.
 */
#include "engine/src/x11/x11_error_trap.h"

namespace engine::x11 {

namespace {

int errorsCaught = 0;

int countError(Display*, XErrorEvent*) {
  ++errorsCaught;
  return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : _display(display) {
  XSync(_display, False);
  errorsCaught = 0;
  _previous = XSetErrorHandler(countError);
}

ErrorTrap::~ErrorTrap() {
  XSync(_display, False);
  XSetErrorHandler(_previous);
}

bool ErrorTrap::caught() {
  XSync(_display, False);
  return errorsCaught > 0;
}

}  // namespace engine::x11
