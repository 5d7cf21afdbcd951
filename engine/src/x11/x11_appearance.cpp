#include "engine/src/x11/x11_appearance.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine::x11 {

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// "color-scheme": 0 no preference, 1 prefer dark, 2 prefer light.
constexpr uint32_t kPreferDark = 1;
// The portal answers at once when it runs; it is never started for us (no auto-start), so this
// only bounds a portal that hangs.
constexpr int kReplyTimeoutMs = 1000;

DBusConnection* connectToSessionBus() {
  // Without an address libdbus would try to launch a bus for the X display; a program that finds
  // no bus simply has none.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  dbus_error_free(&error);
  if (connection) dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return connection;
}

void closeConnection(DBusConnection* connection) {
  if (!connection) return;
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

// The colour scheme inside a value that may be wrapped in variants (the old Read method wraps
// the setting twice, ReadOne once, the change signal once).
std::optional<uint32_t> schemeIn(DBusMessageIter* iter) {
  while (dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(iter, &inner);
    *iter = inner;
  }
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_UINT32) return std::nullopt;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(iter, &value);
  return value;
}

std::optional<uint32_t> readScheme(DBusConnection* connection, const char* method) {
  DBusMessage* call =
      dbus_message_new_method_call(kPortalService, kPortalPath, kSettingsInterface, method);
  if (!call) return std::nullopt;
  const char* ns = kNamespace;
  const char* key = kKey;
  dbus_message_append_args(call, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
  dbus_message_set_auto_start(call, FALSE);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, kReplyTimeoutMs, &error);
  dbus_message_unref(call);
  dbus_error_free(&error);
  if (!reply) return std::nullopt;
  std::optional<uint32_t> scheme;
  DBusMessageIter iter;
  if (dbus_message_iter_init(reply, &iter)) scheme = schemeIn(&iter);
  dbus_message_unref(reply);
  return scheme;
}

bool prefersDarkOn(DBusConnection* connection) {
  // ReadOne is the current method; portals older than it only have Read.
  auto scheme = readScheme(connection, "ReadOne");
  if (!scheme) scheme = readScheme(connection, "Read");
  return scheme == kPreferDark;
}

}  // namespace

Appearance::Appearance() : _connection(connectToSessionBus()) {
  if (!_connection) return;
  // Subscribe before reading, so a change between the two is not lost.
  DBusError error;
  dbus_error_init(&error);
  dbus_bus_add_match(_connection,
                     "type='signal',interface='org.freedesktop.portal.Settings',"
                     "member='SettingChanged',arg0='org.freedesktop.appearance',"
                     "arg1='color-scheme'",
                     &error);
  dbus_error_free(&error);
  _dark = prefersDarkOn(_connection);
  // Signals that arrived while we waited for the reply are already queued.
  onReadable();
}

Appearance::~Appearance() { closeConnection(_connection); }

bool Appearance::readPrefersDark() {
  DBusConnection* connection = connectToSessionBus();
  if (!connection) return false;
  const bool dark = prefersDarkOn(connection);
  closeConnection(connection);
  return dark;
}

int Appearance::fd() const {
  int fd = -1;
  if (_connection && dbus_connection_get_unix_fd(_connection, &fd)) return fd;
  return -1;
}

void Appearance::onReadable() {
  if (!_connection) return;
  dbus_connection_read_write(_connection, 0);
  while (DBusMessage* message = dbus_connection_pop_message(_connection)) {
    _handle(message);
    dbus_message_unref(message);
  }
}

void Appearance::_handle(DBusMessage* message) {
  if (!dbus_message_is_signal(message, kSettingsInterface, "SettingChanged")) return;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(message, &iter)) return;
  const char* texts[2] = {nullptr, nullptr};
  for (const char*& text : texts) {
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) return;
    dbus_message_iter_get_basic(&iter, &text);
    dbus_message_iter_next(&iter);
  }
  if (std::strcmp(texts[0], kNamespace) != 0 || std::strcmp(texts[1], kKey) != 0) return;
  const bool dark = schemeIn(&iter) == kPreferDark;
  if (dark == _dark) return;
  _dark = dark;
  if (_changed) _changed(dark);
}

}  // namespace engine::x11
