/*
 * Holds a global shortcut session with the desktop portal and reports presses of it until stopped
 * or cut off. The session is made first, since its handle is needed to bind the shortcut and to
 * tell its signals from others; then a loop drains the message queue and waits for more. The
 * handle lives in a SessionCloser, so the ways out after it is received close the session, unless
 * the handle was cleared because the session is already gone.
 */
#include "picker/src/logic/x11/wayland/desktop_shortcut.h"

#include <dbus/dbus.h>

#include <cstring>

#include "picker/src/logic/x11/wayland/portal_bus.h"

namespace dapplet::wayland {

namespace {

constexpr const char* kGlobalShortcuts = "org.freedesktop.portal.GlobalShortcuts";

// Closes the session when the conversation ends, however it ends.
struct SessionCloser {
  // Held by reference, so the closer has to be destroyed before the connection.
  portal::Connection& connection;
  std::string session;
  ~SessionCloser() {
    DBusConnection* bus = connection.bus();
    // An empty handle means that no session was made or that it has already ended.
    if (session.empty() || !bus || !dbus_connection_get_is_connected(bus)) return;
    portal::Message close(
        dbus_message_new_method_call(portal::kPortal, session.c_str(), portal::kSession, "Close"));
    dbus_message_set_no_reply(close.m, TRUE);
    dbus_connection_send(bus, close.m, nullptr);
    // The flush pushes Close out before the connection is torn down; no reply is waited for.
    dbus_connection_flush(bus);
  }
};

// Whether `message` is our session's press of the pick shortcut.
bool isPickActivated(DBusMessage* message, const std::string& session) {
  if (!dbus_message_is_signal(message, kGlobalShortcuts, "Activated")) return false;
  const char* handle = nullptr;
  const char* id = nullptr;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(message, &iter)) return false;
  // The signal starts with the session's path and the shortcut's id; the arguments after them are
  // not read. Each type is checked before its pointer is taken.
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_OBJECT_PATH) return false;
  dbus_message_iter_get_basic(&iter, &handle);
  dbus_message_iter_next(&iter);
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) return false;
  dbus_message_iter_get_basic(&iter, &id);
  return session == handle && std::strcmp(id, kPickShortcutId) == 0;
}

}  // namespace

std::optional<std::string> runPickShortcut(int stopFd, const std::string& description,
                                           const std::function<void()>& onActivated) {
  portal::Connection connection(stopFd);
  if (auto problem = connection.open()) return problem;
  // Only the presence of the property counts here; any version will do.
  if (!connection.property(kGlobalShortcuts, "version")) {
    return "the desktop portal has no global shortcuts";
  }
  DBusConnection* bus = connection.bus();
  // Both rules are added before the session exists, so that no early signal is missed. With a null
  // error libdbus does not wait for the bus to answer.
  dbus_bus_add_match(bus,
                     "type='signal',interface='org.freedesktop.portal.GlobalShortcuts',"
                     "member='Activated'",
                     nullptr);
  dbus_bus_add_match(
      bus, "type='signal',interface='org.freedesktop.portal.Session',member='Closed'", nullptr);

  // Declared after `connection` and therefore destroyed first, while the bus is still there to
  // carry Close.
  SessionCloser closer{connection, {}};
  portal::Message response;
  std::string reason;
  auto outcome = connection.request(
      kGlobalShortcuts, "CreateSession",
      [&](DBusMessageIter* iter, const std::string& token) {
        portal::Options options(iter);
        options.add("handle_token", token);
        // A second token, for the session; the one above names only this request.
        options.add("session_handle_token", connection.nextToken());
        options.close();
      },
      &response, &reason);
  if (outcome == portal::Connection::Outcome::kStopped) return std::nullopt;
  if (outcome == portal::Connection::Outcome::kFailed) return reason;
  DBusMessageIter results;
  if (portal::Connection::responseCode(response, &results) != 0) {
    return "the desktop made no shortcut session";
  }
  portal::forEachOption(&results, [&](const std::string& key, DBusMessageIter* value) {
    if (key == "session_handle") closer.session = portal::stringIn(value).value_or("");
  });
  if (closer.session.empty()) return "the desktop portal gave no shortcut session";

  outcome = connection.request(
      kGlobalShortcuts, "BindShortcuts",
      [&](DBusMessageIter* iter, const std::string& token) {
        // libdbus takes the address of the string pointer, not the pointer itself, hence the local
        // variable here and for `id` below.
        const char* session = closer.session.c_str();
        dbus_message_iter_append_basic(iter, DBUS_TYPE_OBJECT_PATH, &session);
        DBusMessageIter shortcuts;
        DBusMessageIter shortcut;
        // An array of (id, properties) structs with a single entry. The containers are closed from
        // the inside out before the next argument is appended.
        dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "(sa{sv})", &shortcuts);
        dbus_message_iter_open_container(&shortcuts, DBUS_TYPE_STRUCT, nullptr, &shortcut);
        const char* id = kPickShortcutId;
        dbus_message_iter_append_basic(&shortcut, DBUS_TYPE_STRING, &id);
        portal::Options properties(&shortcut);
        properties.add("description", description);
        properties.close();
        dbus_message_iter_close_container(&shortcuts, &shortcut);
        dbus_message_iter_close_container(iter, &shortcuts);
        portal::appendNoParentAndToken(iter, token);
      },
      &response, &reason);
  if (outcome == portal::Connection::Outcome::kStopped) return std::nullopt;
  if (outcome == portal::Connection::Outcome::kFailed) return reason;
  // The person may turn the shortcut down; that is their answer, not a fault.
  if (portal::Connection::responseCode(response, &results) != 0) {
    return "the shortcut was not bound";
  }

  for (;;) {
    // The queue is emptied before waiting: messages libdbus has already read no longer make the
    // socket readable, so waiting first could leave a press lying there.
    while (DBusMessage* raw = dbus_connection_pop_message(bus)) {
      portal::Message incoming(raw);
      if (isPickActivated(raw, closer.session)) {
        // Runs inside the loop, so a slow callback holds back later presses and the check for a
        // stop.
        onActivated();
      } else if (dbus_message_is_signal(raw, portal::kSession, "Closed")) {
        // The path of a Closed signal is the session it speaks of; other sessions' signals are
        // passed over.
        const char* path = dbus_message_get_path(raw);
        if (path && closer.session == path) {
          closer.session.clear();
          return "the desktop closed the shortcut session";
        }
      } else if (portal::portalLeft(raw, connection.portalOwner())) {
        // The session went with the portal, so the closer is given nothing to close.
        closer.session.clear();
        return "the desktop portal went away";
      }
    }
    // Looked at only after the queue is empty, so presses that came before the disconnect are
    // still reported.
    if (!dbus_connection_get_is_connected(bus)) return "the session bus closed";
    if (!connection.waitForInput()) return std::nullopt;
  }
}

}  // namespace dapplet::wayland
