#pragma once

#include <functional>
#include <utility>

struct DBusConnection;
struct DBusMessage;

namespace engine::x11 {

// The desktop's light/dark preference: the freedesktop appearance setting "color-scheme", read
// through the desktop portal on the session bus and followed through its change signal. Without
// a session bus or a portal that knows the setting, the preference is light.
class Appearance {
 public:
  // Connects to the session bus, if there is one, and reads the setting.
  Appearance();
  ~Appearance();
  Appearance(const Appearance&) = delete;
  Appearance& operator=(const Appearance&) = delete;

  // One read without staying connected, for a window that needs the answer before any engine
  // exists.
  static bool readPrefersDark();

  bool prefersDark() const { return _dark; }

  // The connection's descriptor for the run loop to watch; -1 without a bus.
  int fd() const;
  // Reads what arrived on the bus; calls the change callback when the preference changed.
  void onReadable();
  void setChangeCallback(std::function<void(bool dark)> callback) {
    _changed = std::move(callback);
  }

 private:
  void _handle(DBusMessage* message);

  DBusConnection* _connection = nullptr;
  bool _dark = false;
  std::function<void(bool)> _changed;
};

}  // namespace engine::x11
