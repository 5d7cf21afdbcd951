// Plays a compositor that keeps the keyboard focus on the top-level windows it manages, as
// XWayland's does: for a while, whenever the focus is anywhere else, it puts it back on the given
// window. Prints how often it had to. Usage: focus_keeper WINDOW_ID MILLISECONDS

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: focus_keeper WINDOW_ID MILLISECONDS\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const auto duration = std::chrono::milliseconds(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "focus_keeper: no display\n");
    return 2;
  }
  int taken = 0;
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != window) {
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      XSync(display, False);
      ++taken;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%d\n", taken);
  XCloseDisplay(display);
  return 0;
}
