#include "engine/src/x11/x11_error_trap.h"

namespace engine::x11 {

namespace {

int errorsCaught = 0;

int countError(Display*, XErrorEvent*) {
  ++errorsCaught;
  return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  errorsCaught = 0;
  previous_ = XSetErrorHandler(countError);
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool ErrorTrap::caught() {
  XSync(display_, False);
  return errorsCaught > 0;
}

}  // namespace engine::x11
