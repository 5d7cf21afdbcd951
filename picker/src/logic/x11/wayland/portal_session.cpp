/*
 * Gets leave from the desktop portal to share the monitors, then waits for that sharing to end.
 * start() opens the bus and makes three requests in a fixed order, CreateSession, SelectSources
 * and Start, each needing the one before; a last direct call fetches the PipeWire descriptor. The
 * session's path ties the parts together: CreateSession's answer gives it, the later calls name
 * it, watch() compares signals with it and the destructor closes it. watch() is meant to follow a
 * granted start() on the same object.
 */
#include "picker/src/logic/x11/wayland/portal_session.h"

#include <dbus/dbus.h>

#include <functional>

#include "picker/src/logic/x11/wayland/desktop_picker.h"
#include "picker/src/logic/x11/wayland/portal_bus.h"

namespace dapplet::wayland {

using portal::Connection;
using portal::forEachOption;
using portal::kPortal;
using portal::kSession;
using portal::Message;
using portal::stringIn;

namespace {

constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";

// ScreenCast's cursor modes and source types, as bits.
constexpr std::uint32_t kCursorHidden = 1;
constexpr std::uint32_t kCursorEmbedded = 2;
constexpr std::uint32_t kCursorMetadata = 4;
constexpr std::uint32_t kSourceMonitor = 1;
// Permission that lasts until the person withdraws it.
constexpr std::uint32_t kPersistUntilRevoked = 2;

// Two int32 in a struct, as the portal gives position and size.
std::optional<std::pair<int, int>> pairIn(DBusMessageIter* iter) {
  // The type is checked before each read, because libdbus copies by the type in the message and
  // not by that of the variable. Any other shape gives nothing, and the caller keeps its defaults.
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
  // At the end of the array the type reads as invalid, which ends the loop; an empty array gives
  // no monitors.
  while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT) {
    DBusMessageIter fields;
    dbus_message_iter_recurse(&array, &fields);
    SharedMonitor monitor;
    if (dbus_message_iter_get_arg_type(&fields) == DBUS_TYPE_UINT32) {
      dbus_message_iter_get_basic(&fields, &monitor.node);
      dbus_message_iter_next(&fields);
      // Both properties are optional: a stream without a readable "size" keeps width and height 0,
      // and is still listed.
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

}  // namespace

// No bus is opened here; start() does that, so the destructor and watch() both allow for a missing
// bus.
PortalSession::PortalSession(int stopFd) : _connection(std::make_unique<Connection>(stopFd)) {}

PortalSession::~PortalSession() {
  DBusConnection* bus = _connection->bus();
  // An empty path means that no session was made or that watch() saw it end, so nothing is left to
  // close.
  if (bus && !_session.empty() && dbus_connection_get_is_connected(bus)) {
    Message close(dbus_message_new_method_call(kPortal, _session.c_str(), kSession, "Close"));
    dbus_message_set_no_reply(close.m, TRUE);
    dbus_connection_send(bus, close.m, nullptr);
    // Sending only queues the message; without the flush it could be lost when the connection goes
    // away right after this body.
    dbus_connection_flush(bus);
  }
}

ScreenCastGrant PortalSession::start(const std::string& restoreToken) {
  ScreenCastGrant grant;
  // Fills the shared grant and returns a copy, so a failure still carries what was learnt before
  // it, such as desktopPicker.
  auto fail = [&grant](ScreenCastGrant::Outcome outcome, std::string reason) {
    grant.outcome = outcome;
    grant.reason = std::move(reason);
    return grant;
  };

  if (auto problem = _connection->open()) return fail(ScreenCastGrant::Outcome::kFailed, *problem);
  DBusConnection* bus = _connection->bus();
  // Added before CreateSession, when the session's path is not known yet, so the rule takes in any
  // session's Closed and watch() compares the path. With no error argument libdbus does not wait
  // for the bus to confirm.
  dbus_bus_add_match(
      bus, "type='signal',interface='org.freedesktop.portal.Session',member='Closed'", nullptr);

  // Where the desktop cannot share its screen, or the person says no, its own picker may still
  // pick one colour at a time.
  grant.desktopPicker =
      _connection->property(kScreenshot, "version").value_or(0) >= kPickColorVersion;
  const auto sources = _connection->property(kScreenCast, "AvailableSourceTypes");
  const auto cursors = _connection->property(kScreenCast, "AvailableCursorModes");
  const std::uint32_t version = _connection->property(kScreenCast, "version").value_or(0);
  // The value is a set of bits: 3 contains the monitor bit and passes, 2 does not. A property that
  // cannot be read counts as no screen sharing.
  if (!sources || (*sources & kSourceMonitor) == 0) {
    return fail(ScreenCastGrant::Outcome::kFailed, "the desktop portal offers no screen sharing");
  }
  // Without metadata the pointer is better left out: drawn into the frame, it would be the pixel
  // under itself.
  std::uint32_t cursorMode = kCursorEmbedded;
  // Metadata wins over hidden: modes 7 choose 4, and modes 3 choose 1. Embedded stays only where
  // neither bit is offered or the property could not be read.
  if (cursors && (*cursors & kCursorMetadata)) {
    cursorMode = kCursorMetadata;
  } else if (cursors && (*cursors & kCursorHidden)) {
    cursorMode = kCursorHidden;
  }
  grant.cursorMetadata = cursorMode == kCursorMetadata;

  // One request of ScreenCast; the results stay in *response.
  std::string reason;
  Message response;
  // kGranted from here means only that an answer came; answered() must still read its code, and
  // must do so before the next request reuses the response. A failure becomes kStartFailed, since
  // screen sharing was already found to be on offer.
  auto request = [&](const char* method,
                     const std::function<void(DBusMessageIter*, const std::string&)>& appendArgs) {
    switch (_connection->request(kScreenCast, method, appendArgs, &response, &reason)) {
      case Connection::Outcome::kAnswered:
        return ScreenCastGrant::Outcome::kGranted;
      case Connection::Outcome::kStopped:
        return ScreenCastGrant::Outcome::kStopped;
      case Connection::Outcome::kFailed:
        break;
    }
    return ScreenCastGrant::Outcome::kStartFailed;
  };

  // Reads the response code and walks the results; a refusal or failure ends the start.
  auto answered = [&](auto onResult) -> std::optional<ScreenCastGrant> {
    DBusMessageIter iter;
    const std::uint32_t code = Connection::responseCode(response, &iter);
    // Code 1 is the person's own refusal and is kept apart from other non-zero codes, such as 2,
    // which count as a failure on the desktop's side.
    if (code == 1) {
      return fail(ScreenCastGrant::Outcome::kRefused, "screen sharing was refused");
    }
    if (code != 0) {
      return fail(ScreenCastGrant::Outcome::kStartFailed, "the desktop could not share the screen");
    }
    // The iterator now stands at the results; returning nothing tells start() to go on.
    forEachOption(&iter, onResult);
    return std::nullopt;
  };

  auto outcome = request("CreateSession", [&](DBusMessageIter* iter, const std::string& token) {
    portal::Options options(iter);
    options.add("handle_token", token);
    options.add("session_handle_token", _connection->nextToken());
    options.close();
  });
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  if (auto ended = answered([&](const std::string& key, DBusMessageIter* value) {
        // Kept in the member at once, so that if a later step fails the destructor still closes
        // the session.
        if (key == "session_handle") _session = stringIn(value).value_or("");
      })) {
    return *ended;
  }
  if (_session.empty()) {
    return fail(ScreenCastGrant::Outcome::kStartFailed, "the desktop portal gave no session");
  }

  outcome = request("SelectSources", [&](DBusMessageIter* iter, const std::string& token) {
    const char* session = _session.c_str();
    dbus_message_iter_append_basic(iter, DBUS_TYPE_OBJECT_PATH, &session);
    portal::Options options(iter);
    options.add("handle_token", token);
    options.add("types", kSourceMonitor);
    options.add("multiple", true);
    options.add("cursor_mode", cursorMode);
    // Lasting permission and its token came with version 4 of the interface.
    if (version >= 4) {
      options.add("persist_mode", kPersistUntilRevoked);
      // The token is left out when there is none, as on a first start, instead of being sent as an
      // empty text.
      if (!restoreToken.empty()) options.add("restore_token", restoreToken);
    }
    options.close();
  });
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  // There are no results to keep here, but the code still has to be checked before Start.
  if (auto ended = answered([](const std::string&, DBusMessageIter*) {})) return *ended;

  outcome = request("Start", [&](DBusMessageIter* iter, const std::string& token) {
    const char* session = _session.c_str();
    dbus_message_iter_append_basic(iter, DBUS_TYPE_OBJECT_PATH, &session);
    portal::appendNoParentAndToken(iter, token);
  });
  if (outcome != ScreenCastGrant::Outcome::kGranted) return fail(outcome, reason);
  // The streams and the new token come in the same results, in whatever order; a missing token
  // leaves the text empty.
  if (auto ended = answered([&](const std::string& key, DBusMessageIter* value) {
        if (key == "streams") {
          grant.monitors = monitorsIn(value);
        } else if (key == "restore_token") {
          grant.restoreToken = stringIn(value).value_or("");
        }
      })) {
    return *ended;
  }
  if (grant.monitors.empty()) {
    return fail(ScreenCastGrant::Outcome::kStartFailed, "the desktop shared no monitor");
  }

  // This method answers directly with the descriptor instead of through a later response signal,
  // so it bypasses the request helper.
  Message call(dbus_message_new_method_call(kPortal, portal::kPortalPath, kScreenCast,
                                            "OpenPipeWireRemote"));
  {
    DBusMessageIter iter;
    dbus_message_iter_init_append(call.m, &iter);
    const char* session = _session.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &session);
    portal::Options options(&iter);
    // The options are empty, but the method's signature still requires the dictionary.
    options.close();
  }
  DBusError error;
  dbus_error_init(&error);
  Message reply(
      dbus_connection_send_with_reply_and_block(bus, call.m, portal::kCallTimeoutMs, &error));
  int fd = -1;
  // Without a reply the second test is skipped, so the error already set by the call is not passed
  // to libdbus again.
  if (!reply.m ||
      !dbus_message_get_args(reply.m, &error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) {
    // The text is copied before the error that owns it is freed.
    std::string why = std::string("OpenPipeWireRemote failed: ") +
                      (error.message ? error.message : "no answer from the desktop portal");
    dbus_error_free(&error);
    return fail(ScreenCastGrant::Outcome::kStartFailed, why);
  }
  // libdbus hands out a duplicate of the descriptor, so it outlives the reply and the caller has
  // to close it.
  grant.pipewireFd = fd;
  grant.outcome = ScreenCastGrant::Outcome::kGranted;
  return grant;
}

std::optional<std::string> PortalSession::watch() {
  DBusConnection* bus = _connection->bus();
  if (!bus) return std::nullopt;
  for (;;) {
    // The queue is emptied before waiting: messages read in during earlier calls would not make
    // the socket readable again, so waiting first could miss a Closed.
    while (DBusMessage* raw = dbus_connection_pop_message(bus)) {
      Message incoming(raw);
      if (dbus_message_is_signal(raw, kSession, "Closed")) {
        const char* path = dbus_message_get_path(raw);
        // Closed signals of other sessions are passed over; clearing the path on a match keeps the
        // destructor from closing a session that has ended.
        if (path && _session == path) {
          _session.clear();
          return "the desktop stopped sharing the screen";
        }
      } else if (portal::portalLeft(raw, _connection->portalOwner())) {
        _session.clear();
        return "the desktop portal went away";
      }
    }
    // Tested after the queue is empty, so a Closed that arrived just before the disconnect still
    // gives its own reason.
    if (!dbus_connection_get_is_connected(bus)) return "the session bus closed";
    if (!_connection->waitForInput()) return std::nullopt;
  }
}

}  // namespace dapplet::wayland
