#include "picker/src/logic/x11/wayland/portal_session.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace dapplet::wayland {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kSession = "org.freedesktop.portal.Session";
// The methods answer at once with a request handle; the person's answer comes as a signal, for
// which there is no time limit.
constexpr int kCallTimeoutMs = 10000;

// ScreenCast's cursor modes and source types, as bits.
constexpr std::uint32_t kCursorHidden = 1;
constexpr std::uint32_t kCursorEmbedded = 2;
constexpr std::uint32_t kCursorMetadata = 4;
constexpr std::uint32_t kSourceMonitor = 1;
// Permission that lasts until the person withdraws it.
constexpr std::uint32_t kPersistUntilRevoked = 2;

struct Message {
  DBusMessage* m = nullptr;
  Message() = default;
  explicit Message(DBusMessage* message) : m(message) {}
  ~Message() {
    if (m) dbus_message_unref(m);
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  Message(Message&& other) noexcept : m(other.m) { other.m = nullptr; }
  Message& operator=(Message&& other) noexcept {
    std::swap(m, other.m);
    return *this;
  }
};

// Writes an a{sv} of options.
class Options {
 public:
  explicit Options(DBusMessageIter* parent) : _parent(parent) {
    dbus_message_iter_open_container(parent, DBUS_TYPE_ARRAY, "{sv}", &_array);
  }
  void add(const char* key, const std::string& value) {
    const char* text = value.c_str();
    _entry(key, DBUS_TYPE_STRING, "s", &text);
  }
  void add(const char* key, std::uint32_t value) { _entry(key, DBUS_TYPE_UINT32, "u", &value); }
  void add(const char* key, bool value) {
    dbus_bool_t b = value ? TRUE : FALSE;
    _entry(key, DBUS_TYPE_BOOLEAN, "b", &b);
  }
  void close() { dbus_message_iter_close_container(_parent, &_array); }

 private:
  void _entry(const char* key, int type, const char* signature, const void* value) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(&_array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&_array, &entry);
  }

  DBusMessageIter* _parent;
  DBusMessageIter _array{};
};

// Steps into variants until a value of another type.
void unwrap(DBusMessageIter* iter) {
  while (dbus_message_iter_get_arg_type(iter) == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(iter, &inner);
    *iter = inner;
  }
}

// Calls fn(key, valueIter) for every entry of the a{sv} at iter.
template <class Fn>
void forEachOption(DBusMessageIter* iter, Fn fn) {
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY) return;
  DBusMessageIter array;
  dbus_message_iter_recurse(iter, &array);
  while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&array, &entry);
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      unwrap(&entry);
      fn(std::string(key), &entry);
    }
    dbus_message_iter_next(&array);
  }
}

std::optional<std::string> stringIn(DBusMessageIter* iter) {
  const int type = dbus_message_iter_get_arg_type(iter);
  if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return std::nullopt;
  const char* text = nullptr;
  dbus_message_iter_get_basic(iter, &text);
  return std::string(text);
}

// Two int32 in a struct, as the portal gives position and size.
std::optional<std::pair<int, int>> pairIn(DBusMessageIter* iter) {
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRUCT) return std::nullopt;
  DBusMessageIter fields;
  dbus_message_iter_recurse(iter, &fields);
  dbus_int32_t a = 0;
  dbus_int32_t b = 0;
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_INT32) return std::nullopt;
  dbus_message_iter_get_basic(&fields, &a);
  dbus_message_iter_next(&fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_INT32) return std::nullopt;
  dbus_message_iter_get_basic(&fields, &b);
  return std::pair<int, int>{a, b};
}

// The streams of Start's results: a(ua{sv}).
std::vector<SharedMonitor> monitorsIn(DBusMessageIter* iter) {
  std::vector<SharedMonitor> monitors;
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY) return monitors;
  DBusMessageIter array;
  dbus_message_iter_recurse(iter, &array);
  while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT) {
    DBusMessageIter fields;
    dbus_message_iter_recurse(&array, &fields);
    SharedMonitor monitor;
    if (dbus_message_iter_get_arg_type(&fields) == DBUS_TYPE_UINT32) {
      dbus_message_iter_get_basic(&fields, &monitor.node);
      dbus_message_iter_next(&fields);
      forEachOption(&fields, [&](const std::string& key, DBusMessageIter* value) {
        if (key == "position") {
          if (auto p = pairIn(value)) monitor.position = {p->first, p->second};
        } else if (key == "size") {
          if (auto s = pairIn(value)) {
            monitor.width = s->first;
            monitor.height = s->second;
          }
        }
      });
      monitors.push_back(monitor);
    }
    dbus_message_iter_next(&array);
  }
  // A single monitor whose place the portal does not say is the whole desktop.
  return monitors;
}

std::optional<std::uint32_t> readProperty(DBusConnection* bus, const char* name) {
  Message call(
      dbus_message_new_method_call(kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get"));
  const char* interface = kScreenCast;
  dbus_message_append_args(call.m, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                           DBUS_TYPE_INVALID);
  DBusError error;
  dbus_error_init(&error);
  Message reply(dbus_connection_send_with_reply_and_block(bus, call.m, kCallTimeoutMs, &error));
  dbus_error_free(&error);
  if (!reply.m) return std::nullopt;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply.m, &iter)) return std::nullopt;
  unwrap(&iter);
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UINT32) return std::nullopt;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(&iter, &value);
  return value;
}

void addMatch(DBusConnection* bus, const std::string& rule) {
  // Without waiting: the rule is in place before any later call of ours is answered.
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

// True when `message` says the portal's bus name has left `owner`: the portal went away.
bool portalLeft(DBusMessage* message, const std::string& owner) {
  if (!dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) return false;
  const char* name = nullptr;
  const char* from = nullptr;
  const char* to = nullptr;
  return dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &from,
                               DBUS_TYPE_STRING, &to, DBUS_TYPE_INVALID) &&
         std::strcmp(name, kPortal) == 0 && owner != to;
}

}  // namespace

PortalSession::PortalSession(int stopFd) : _stopFd(stopFd) {}

PortalSession::~PortalSession() {
  if (!_bus) return;
  if (!_session.empty() && dbus_connection_get_is_connected(_bus)) {
    Message close(dbus_message_new_method_call(kPortal, _session.c_str(), kSession, "Close"));
    dbus_message_set_no_reply(close.m, TRUE);
    dbus_connection_send(_bus, close.m, nullptr);
    dbus_connection_flush(_bus);
  }
  dbus_connection_close(_bus);
  dbus_connection_unref(_bus);
}

std::string PortalSession::_requestPath(const std::string& token) const {
  // The portal derives the handle from our unique name: ":1.42" becomes "1_42".
  std::string sender = dbus_bus_get_unique_name(_bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

bool PortalSession::_waitForInput() {
  dbus_connection_flush(_bus);
  int fd = -1;
  if (!dbus_connection_get_unix_fd(_bus, &fd)) return false;
  pollfd fds[2] = {{fd, POLLIN, 0}, {_stopFd, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  if (fds[1].revents != 0) return false;
  dbus_connection_read_write(_bus, 0);
  return true;
}

ScreenCastGrant PortalSession::start(const std::string& restoreToken) {
  ScreenCastGrant grant;
  auto fail = [&grant](ScreenCastGrant::Outcome outcome, std::string reason) {
    grant.outcome = outcome;
    grant.reason = std::move(reason);
    return grant;
  };

  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    return fail(ScreenCastGrant::Outcome::kFailed, "no session bus to reach the desktop portal");
  }
  DBusError error;
  dbus_error_init(&error);
  _bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!_bus) {
    std::string reason = std::string("cannot reach the session bus: ") +
                         (error.message ? error.message : "unknown error");
    dbus_error_free(&error);
    return fail(ScreenCastGrant::Outcome::kFailed, reason);
  }
  dbus_connection_set_exit_on_disconnect(_bus, FALSE);

  // The portal's owner, so that its going away is noticed.
  const char* owner = nullptr;
  {
    Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetNameOwner"));
    const char* name = kPortal;
    dbus_message_append_args(call.m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    Message reply(dbus_connection_send_with_reply_and_block(_bus, call.m, kCallTimeoutMs, &error));
    dbus_error_free(&error);
    if (reply.m &&
        dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID)) {
      _portalOwner = owner;
    }
  }
  if (_portalOwner.empty()) {
    // Activation would start one, but a desktop without a running portal has none for us.
    return fail(ScreenCastGrant::Outcome::kFailed, "the desktop portal is not running");
  }
  addMatch(_bus,
           "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
           "member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'");
  addMatch(_bus, "type='signal',interface='org.freedesktop.portal.Request',member='Response'");
  addMatch(_bus, "type='signal',interface='org.freedesktop.portal.Session',member='Closed'");

  const auto sources = readProperty(_bus, "AvailableSourceTypes");
  const auto cursors = readProperty(_bus, "AvailableCursorModes");
  const std::uint32_t version = readProperty(_bus, "version").value_or(0);
  if (!sources || (*sources & kSourceMonitor) == 0) {
    return fail(ScreenCastGrant::Outcome::kFailed, "the desktop portal offers no screen sharing");
  }
  // Without metadata the pointer is better left out: drawn into the frame, it would be the pixel
  // under itself.
  std::uint32_t cursorMode = kCursorEmbedded;
  if (cursors && (*cursors & kCursorMetadata)) {
    cursorMode = kCursorMetadata;
  } else if (cursors && (*cursors & kCursorHidden)) {
    cursorMode = kCursorHidden;
  }
  grant.cursorMetadata = cursorMode == kCursorMetadata;

  const std::string tokenBase = "dapplet" + std::to_string(std::random_device{}() & 0xFFFFFF);
  auto nextToken = [&] { return tokenBase + "_" + std::to_string(++_tokens); };

  // One request: the call, then the Response at its handle. The results stay in *response.
  auto request = [&](const char* method, auto appendArgs, Message* response,
                     std::string* reason) -> ScreenCastGrant::Outcome {
    const std::string token = nextToken();
    const std::string expected = _requestPath(token);
    Message call(dbus_message_new_method_call(kPortal, kPortalPath, kScreenCast, method));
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
      return ScreenCastGrant::Outcome::kFailed;
    }
    const char* handle = nullptr;
    dbus_message_get_args(reply.m, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    const std::string returned = handle ? handle : expected;
    for (;;) {
      while (DBusMessage* raw = dbus_connection_pop_message(_bus)) {
        Message incoming(raw);
        if (portalLeft(raw, _portalOwner)) {
          *reason = "the desktop portal went away";
          return ScreenCastGrant::Outcome::kFailed;
        } else if (dbus_message_is_signal(raw, kRequest, "Response")) {
          const char* path = dbus_message_get_path(raw);
          if (path && (returned == path || expected == path)) {
            *response = std::move(incoming);
            return ScreenCastGrant::Outcome::kGranted;
          }
        }
      }
      if (!dbus_connection_get_is_connected(_bus)) {
        *reason = "the session bus closed";
        return ScreenCastGrant::Outcome::kFailed;
      }
      if (!_waitForInput()) return ScreenCastGrant::Outcome::kStopped;
    }
  };

  // Reads the response code and walks the results; a refusal or failure ends the start.
  auto answered = [&](Message& response, auto onResult) -> std::optional<ScreenCastGrant> {
    DBusMessageIter iter;
    dbus_uint32_t code = 2;
    if (dbus_message_iter_init(response.m, &iter) &&
        dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_UINT32) {
      dbus_message_iter_get_basic(&iter, &code);
      dbus_message_iter_next(&iter);
    }
    if (code == 1) {
      return fail(ScreenCastGrant::Outcome::kRefused, "screen sharing was refused");
    }
    if (code != 0) {
      return fail(ScreenCastGrant::Outcome::kFailed, "the desktop could not share the screen");
    }
    forEachOption(&iter, onResult);
    return std::nullopt;
  };

  std::string reason;
  Message response;
  auto outcome = request(
      "CreateSession",
      [&](DBusMessageIter* iter, const std::string& token) {
        Options options(iter);
        options.add("handle_token", token);
        options.add("session_handle_token", nextToken());
        options.close();
      },
      &response, &reason);
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  if (auto ended = answered(response, [&](const std::string& key, DBusMessageIter* value) {
        if (key == "session_handle") _session = stringIn(value).value_or("");
      })) {
    return *ended;
  }
  if (_session.empty()) {
    return fail(ScreenCastGrant::Outcome::kFailed, "the desktop portal gave no session");
  }

  outcome = request(
      "SelectSources",
      [&](DBusMessageIter* iter, const std::string& token) {
        const char* session = _session.c_str();
        dbus_message_iter_append_basic(iter, DBUS_TYPE_OBJECT_PATH, &session);
        Options options(iter);
        options.add("handle_token", token);
        options.add("types", kSourceMonitor);
        options.add("multiple", true);
        options.add("cursor_mode", cursorMode);
        // Lasting permission and its token came with version 4 of the interface.
        if (version >= 4) {
          options.add("persist_mode", kPersistUntilRevoked);
          if (!restoreToken.empty()) options.add("restore_token", restoreToken);
        }
        options.close();
      },
      &response, &reason);
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  if (auto ended = answered(response, [](const std::string&, DBusMessageIter*) {})) return *ended;

  outcome = request(
      "Start",
      [&](DBusMessageIter* iter, const std::string& token) {
        const char* session = _session.c_str();
        const char* parent = "";
        dbus_message_iter_append_basic(iter, DBUS_TYPE_OBJECT_PATH, &session);
        dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &parent);
        Options options(iter);
        options.add("handle_token", token);
        options.close();
      },
      &response, &reason);
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  if (auto ended = answered(response, [&](const std::string& key, DBusMessageIter* value) {
        if (key == "streams") {
          grant.monitors = monitorsIn(value);
        } else if (key == "restore_token") {
          grant.restoreToken = stringIn(value).value_or("");
        }
      })) {
    return *ended;
  }
  if (grant.monitors.empty()) {
    return fail(ScreenCastGrant::Outcome::kFailed, "the desktop shared no monitor");
  }

  Message call(
      dbus_message_new_method_call(kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote"));
  {
    DBusMessageIter iter;
    dbus_message_iter_init_append(call.m, &iter);
    const char* session = _session.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &session);
    Options options(&iter);
    options.close();
  }
  Message reply(dbus_connection_send_with_reply_and_block(_bus, call.m, kCallTimeoutMs, &error));
  int fd = -1;
  if (!reply.m ||
      !dbus_message_get_args(reply.m, &error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) {
    std::string why = std::string("OpenPipeWireRemote failed: ") +
                      (error.message ? error.message : "no answer from the desktop portal");
    dbus_error_free(&error);
    return fail(ScreenCastGrant::Outcome::kFailed, why);
  }
  grant.pipewireFd = fd;
  grant.outcome = ScreenCastGrant::Outcome::kGranted;
  return grant;
}

std::optional<std::string> PortalSession::watch() {
  if (!_bus) return std::nullopt;
  for (;;) {
    while (DBusMessage* raw = dbus_connection_pop_message(_bus)) {
      Message incoming(raw);
      if (dbus_message_is_signal(raw, kSession, "Closed")) {
        const char* path = dbus_message_get_path(raw);
        if (path && _session == path) {
          _session.clear();
          return "the desktop stopped sharing the screen";
        }
      } else if (portalLeft(raw, _portalOwner)) {
        _session.clear();
        return "the desktop portal went away";
      }
    }
    if (!dbus_connection_get_is_connected(_bus)) return "the session bus closed";
    if (!_waitForInput()) return std::nullopt;
  }
}

}  // namespace dapplet::wayland
