// Watches the display for the first map of a program's top-level window (told by its WM_CLASS
// name) and records that window as it is at that moment: "map WIDTH HEIGHT X Y" (inside size and
// place on the screen), its title and the window manager's frame, and its pixels as a PPM file.
// Usage: first_map NAME OUT.ppm; says "ready" once it watches. Started before the program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::string ClassName(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return {};
  std::string name = hint.res_name ? hint.res_name : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

// The property's items as read, nothing when the window has none of that type.
std::vector<unsigned char> Property(Display* display, Window window, const char* name, long items,
                                    Atom wanted, int* format, unsigned long* count) {
  Atom type = None;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  *count = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, items, False,
                         wanted, &type, format, count, &after, &data) == Success &&
      data) {
    const size_t itemSize = *format == 32 ? sizeof(long) : static_cast<size_t>(*format / 8);
    bytes.assign(data, data + *count * itemSize);
    XFree(data);
  }
  return bytes;
}

std::string Title(Display* display, Window window) {
  int format = 0;
  unsigned long count = 0;
  const auto bytes =
      Property(display, window, "_NET_WM_NAME", 256, AnyPropertyType, &format, &count);
  return std::string(bytes.begin(), bytes.end());
}

std::string FrameExtents(Display* display, Window window) {
  int format = 0;
  unsigned long count = 0;
  const auto bytes =
      Property(display, window, "_NET_FRAME_EXTENTS", 4, XA_CARDINAL, &format, &count);
  if (count != 4) return "0,0,0,0";
  long v[4];
  std::memcpy(v, bytes.data(), sizeof v);
  return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
         std::to_string(v[3]);
}

bool WritePpm(const char* path, XImage* image) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((p >> 16) & 0xFF),
                                    static_cast<unsigned char>((p >> 8) & 0xFF),
                                    static_cast<unsigned char>(p & 0xFF)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: first_map NAME OUT.ppm\n");
    return 2;
  }
  const std::string name = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XSetErrorHandler(IgnoreXError);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      // A window manager reparents the program's window before mapping it: its own map is then
      // only seen by watching the window itself.
      const Window window = event.xcreatewindow.window;
      XSelectInput(display, window, StructureNotifyMask);
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, window, &attributes) &&
          attributes.map_state != IsUnmapped && ClassName(display, window) == name) {
        std::printf("missed: mapped before it could be watched\n");
        return 1;
      }
      continue;
    }
    if (event.type != MapNotify) continue;
    const Window window = event.xmap.window;
    if (ClassName(display, window) != name) continue;
    // Inside a window manager's frame the window is on screen once the frame is mapped too,
    // which the manager does right after.
    XWindowAttributes attributes{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state != IsViewable && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (attributes.map_state != IsViewable) {
      std::printf("never viewable\n");
      return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    std::printf("map %d %d %d %d\ntitle %s\nframe %s\n", attributes.width, attributes.height, x, y,
                Title(display, window).c_str(), FrameExtents(display, window).c_str());
    const bool written = image && WritePpm(argv[2], image);
    if (image) XDestroyImage(image);
    std::fflush(stdout);
    XCloseDisplay(display);
    return written ? 0 : 1;
  }
}
