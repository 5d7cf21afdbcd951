#include "engine/src/x11/x11_resources.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace engine::x11 {

std::string readResourceManager(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // 16 MB in 32-bit units is far more than any resource database.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 4L << 20,
                         False, XA_STRING, &type, &format, &count, &after, &data) == Success &&
      data) {
    if (type == XA_STRING && format == 8) text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

int dpiFromResources(const std::string& resources) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { XrmInitialize(); });
  XrmDatabase database = XrmGetStringDatabase(resources.c_str());
  if (!database) return kDefaultDpi;
  int dpi = kDefaultDpi;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    char* end = nullptr;
    const double parsed = std::strtod(value.addr, &end);
    // A DPI below a tenth of the default or above ten times it is a mistake, not a screen.
    if (end != value.addr && std::isfinite(parsed) && parsed >= 9.6 && parsed <= 960) {
      dpi = static_cast<int>(std::lround(parsed));
    }
  }
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace engine::x11
