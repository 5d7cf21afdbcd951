// A mouse for a headless Wayland desktop, which has none: its seat offers clients a pointer only
// while some pointer device exists, and XWayland learns where the pointer is only through that
// pointer. Adds one device to the seat through the wlroots virtual-pointer protocol and keeps it
// until its standard input ends. Each line "X Y" read meanwhile moves it there, on a desktop of
// WIDTH x HEIGHT; the compositor's own commands move it as well.
// Usage: virtual_pointer WIDTH HEIGHT   (prints "ready" once the device exists)
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The protocol's two interfaces, as its description gives them (requests only; it has no
// events). Only version 1 is used.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): libwayland takes them so
const wl_interface* kNoTypes[5] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                        kPointerRequests,          0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

constexpr std::uint32_t kMotionAbsolute = 1;
constexpr std::uint32_t kFrame = 4;
constexpr std::uint32_t kPointerDestroy = 8;
constexpr std::uint32_t kCreate = 0;
constexpr std::uint32_t kManagerDestroy = 1;

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kManagerInterface.name) == 0) {
    globals->manager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
  }
}

void onGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

std::uint32_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: virtual_pointer WIDTH HEIGHT\n";
    return 2;
  }
  const auto width = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto height = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cerr << "virtual_pointer: no Wayland display\n";
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  const wl_registry_listener listener{onGlobal, onGlobalRemove};
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (!globals.seat || !globals.manager) {
    std::cerr << "virtual_pointer: the desktop offers no seat or no virtual pointers\n";
    return 1;
  }
  wl_proxy* pointer = wl_proxy_marshal_flags(globals.manager, kCreate, &kPointerInterface, 1, 0,
                                             globals.seat, nullptr);
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    if (!(words >> x >> y) || x >= width || y >= height) {
      std::cerr << "virtual_pointer: not a point on the desktop: " << line << "\n";
      continue;
    }
    wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, nowMs(), x, y, width, height);
    wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
    if (wl_display_roundtrip(display) < 0) break;
  }
  wl_proxy_marshal_flags(pointer, kPointerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  wl_proxy_marshal_flags(globals.manager, kManagerDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
