/*
 * Holds one blocking conversation with the desktop portal over a private D-Bus connection. open()
 * must succeed before the other calls, since they use the bus it connects and the portal owner it
 * records. A request sends a method call carrying a fresh token, then alternates between draining
 * queued messages and waiting for input until its Response arrives, the portal or bus goes away,
 * or the stop descriptor fires. The handle of an unanswered request is kept, so that the
 * destructor can close its dialog.
 */
#include "picker/src/logic/x11/wayland/portal_bus.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace dapplet::wayland::portal {

void appendNoParentAndToken(DBusMessageIter* iter, const std::string& token) {
  const char* parent = "";
  dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &parent);
  Options options(iter);
  // This has to be the token request() handed out, because the expected handle path is built from
  // it.
  options.add("handle_token", token);
  options.close();
}

// The iterator is overwritten with its inner one, so the caller cannot step on to whatever
// followed the variant.
void unwrap(DBusMessageIter* iter) {
  while (dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(iter, &inner);
    *iter = inner;
  }
}

// Object paths count as strings too. The text is copied because libdbus keeps the original inside
// the message, which may be released first.
std::optional<std::string> stringIn(DBusMessageIter* iter) {
  const int type = dbus_message_iter_get_arg_type(iter);
  if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return std::nullopt;
  const char* text = nullptr;
  dbus_message_iter_get_basic(iter, &text);
  return std::string(text);
}

// With owner ":1.42", a change to "" or to ":1.50" counts as leaving, while one that names ":1.42"
// as the new owner does not. A restarted portal is therefore a lost one: it knows nothing of our
// requests.
bool portalLeft(DBusMessage* message, const std::string& owner) {
  if (!dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) return false;
  const char* name = nullptr;
  const char* from = nullptr;
  const char* to = nullptr;
  return dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &from,
                               DBUS_TYPE_STRING, &to, DBUS_TYPE_INVALID) &&
         std::strcmp(name, kPortal) == 0 && owner != to;
}

Connection::Connection(int stopFd)
    : _stopFd(stopFd), _tokenBase("dapplet" + std::to_string(std::random_device{}() & 0xFFFFFF)) {}

Connection::~Connection() {
  if (!_bus) return;
  // A dialog still open for us is closed with us.
  if (!_pending.empty() && dbus_connection_get_is_connected(_bus)) {
    Message close(dbus_message_new_method_call(kPortal, _pending.c_str(), kRequest, "Close"));
    dbus_message_set_no_reply(close.m, TRUE);
    dbus_connection_send(_bus, close.m, nullptr);
    // Sending only queues the message; without the flush, closing the connection could drop it.
    dbus_connection_flush(_bus);
  }
  // libdbus requires a private connection to be closed explicitly before its last reference is
  // dropped.
  dbus_connection_close(_bus);
  dbus_connection_unref(_bus);
}

std::optional<std::string> Connection::open() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return "no session bus to reach the desktop portal";
  DBusError error;
  dbus_error_init(&error);
  _bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!_bus) {
    std::string reason = std::string("cannot reach the session bus: ") +
                         (error.message ? error.message : "unknown error");
    dbus_error_free(&error);
    return reason;
  }
  // Connections made through dbus_bus_get_private end the process on disconnect by default; here a
  // lost bus is to be reported as a failure instead.
  dbus_connection_set_exit_on_disconnect(_bus, FALSE);

  // The portal's owner, so that its going away is noticed.
  Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetNameOwner"));
  const char* name = kPortal;
  dbus_message_append_args(call.m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
  // An error or a timeout gives a null reply, which leaves the owner empty and ends in the "not
  // running" reason below.
  Message reply(dbus_connection_send_with_reply_and_block(_bus, call.m, kCallTimeoutMs, &error));
  dbus_error_free(&error);
  const char* owner = nullptr;
  if (reply.m &&
      dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID)) {
    _portalOwner = owner;
  }
  // Activation would start one, but a desktop without a running portal has none for us.
  if (_portalOwner.empty()) return "the desktop portal is not running";
  // Without waiting: the rules are in place before any later call of ours is answered.
  dbus_bus_add_match(_bus,
                     "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop."
                     "DBus',member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'",
                     nullptr);
  dbus_bus_add_match(
      _bus, "type='signal',interface='org.freedesktop.portal.Request',member='Response'", nullptr);
  return std::nullopt;
}

std::optional<std::uint32_t> Connection::property(const char* interface, const char* name) {
  Message call(
      dbus_message_new_method_call(kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get"));
  dbus_message_append_args(call.m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                           DBUS_TYPE_INVALID);
  DBusError error;
  dbus_error_init(&error);
  Message reply(dbus_connection_send_with_reply_and_block(_bus, call.m, kCallTimeoutMs, &error));
  dbus_error_free(&error);
  // An error reply and a timeout both end here, so the caller cannot tell a missing property from
  // a silent portal.
  if (!reply.m) return std::nullopt;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply.m, &iter)) return std::nullopt;
  unwrap(&iter);
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) return std::nullopt;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(&iter, &value);
  return value;
}

// Counts from 1, so a base of "dapplet123" gives "dapplet123_1", then "dapplet123_2": no two
// requests of a connection share a handle path.
std::string Connection::nextToken() { return _tokenBase + "_" + std::to_string(++_tokens); }

std::string Connection::_requestPath(const std::string& token) const {
  // The portal derives the handle from our unique name: ":1.42" becomes "1_42".
  std::string sender = dbus_bus_get_unique_name(_bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// The stop descriptor is never read here, so once signalled it stays readable and ends later waits
// as well.
bool Connection::waitForInput() {
  dbus_connection_flush(_bus);
  int fd = -1;
  if (!dbus_connection_get_unix_fd(_bus, &fd)) return false;
  pollfd fds[2] = {{fd, POLLIN, 0}, {_stopFd, POLLIN, 0}};
  // A signal handler may interrupt the poll; only other errors end the wait.
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // Checked before the bus, so stopping wins when both are ready.
  if (fds[1].revents != 0) return false;
  // Moves the available bytes into libdbus's queue without blocking. Left unread, they would make
  // the next poll return at once.
  dbus_connection_read_write(_bus, 0);
  return true;
}

Connection::Outcome Connection::request(
    const char* interface, const char* method,
    const std::function<void(DBusMessageIter*, const std::string&)>& appendArgs, Message* response,
    std::string* reason, const std::function<void(DBusMessage*)>& onOther) {
  const std::string token = nextToken();
  // Worked out before the call, so the Response can be recognised even if the reply carries no
  // handle.
  const std::string expected = _requestPath(token);
  Message call(dbus_message_new_method_call(kPortal, kPortalPath, interface, method));
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.m, &iter);
  appendArgs(&iter, token);
  DBusError callError;
  dbus_error_init(&callError);
  Message reply(
      dbus_connection_send_with_reply_and_block(_bus, call.m, kCallTimeoutMs, &callError));
  if (!reply.m) {
    *reason = std::string(method) + " failed: " +
              (callError.message ? callError.message : "no answer from the desktop portal");
    dbus_error_free(&callError);
    return Outcome::kFailed;
  }
  const char* handle = nullptr;
  dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
  const std::string returned = handle ? handle : expected;
  // Stays set when the wait is stopped, which is how the destructor knows there is a request to
  // close.
  _pending = returned;
  for (;;) {
    // The queue is drained before any wait: the blocking call above may already have read the
    // Response off the socket, and poll would not wake for it again.
    while (DBusMessage* raw = dbus_connection_pop_message(_bus)) {
      // Owns the popped reference for this one pass, so onOther must take its own reference to
      // keep a message.
      Message incoming(raw);
      if (portalLeft(raw, _portalOwner)) {
        _pending.clear();
        *reason = "the desktop portal went away";
        return Outcome::kFailed;
      }
      if (dbus_message_is_signal(raw, kRequest, "Response")) {
        const char* path = dbus_message_get_path(raw);
        // Either path is accepted, as a portal may return a handle that differs from the derived
        // one. A Response for another request is dropped and does not reach onOther.
        if (path && (returned == path || expected == path)) {
          _pending.clear();
          *response = std::move(incoming);
          return Outcome::kAnswered;
        }
      } else if (onOther && dbus_message_get_type(raw) == DBUS_MESSAGE_TYPE_SIGNAL) {
        onOther(raw);
      }
    }
    // Tested after the queue is empty, so a Response that came in just before the disconnect still
    // counts.
    if (!dbus_connection_get_is_connected(_bus)) {
      _pending.clear();
      *reason = "the session bus closed";
      return Outcome::kFailed;
    }
    if (!waitForInput()) return Outcome::kStopped;
  }
}

std::uint32_t Connection::responseCode(Message& response, DBusMessageIter* results) {
  // A Response without a leading uint32 keeps this value and so reads as "other", never as
  // success.
  dbus_uint32_t code = 2;
  if (dbus_message_iter_init(response.m, results) &&
      dbus_message_iter_get_arg_type(results) == DBUS_TYPE_UINT32) {
    dbus_message_iter_get_basic(results, &code);
    // Leaves the iterator on the results that follow the code, ready for forEachOption.
    dbus_message_iter_next(results);
  }
  return code;
}

}  // namespace dapplet::wayland::portal
