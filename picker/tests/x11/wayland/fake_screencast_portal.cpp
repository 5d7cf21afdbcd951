// A stand-in for the desktop portal's screen sharing on a private session bus, for the portal
// probe's tests. Options:
//   --monitor NODE:X:Y:W:H   a monitor it shares (repeatable), a PipeWire node of the producer
//   --cursor-modes N         the cursor modes it offers (bits: 1 hidden, 2 embedded, 4 metadata)
//   --refuse N               the person says no to the first N requests
//   --fail-start other|error the first Start fails on the desktop's side: response 2, or an error
//   --no-screencast          offers no screen sharing at all
//   --screenshot-version N   the Screenshot interface's version (0: none; PickColor from 2 on)
//   --pick R,G,B             what the person picks in PickColor, as fractions (default 0,0,0);
//                            "cancel" for Escape
//   --no-shortcuts           offers no global shortcuts
//   --log FILE               one line per SelectSources: "select cursor_mode=N", one per
//                            Start: "start token=T asked=0|1 granted=0|1", one per PickColor:
//                            "pick cancelled=0|1", one per BindShortcuts:
//                            "bind ID description=TEXT"
// A request with a token it gave out earlier is granted without asking. OpenPipeWireRemote hands
// out a new connection to the daemon of $XDG_RUNTIME_DIR that, as a desktop's portal does it, may
// see only the core and the shared monitors. SIGUSR1 withdraws every session, as a
// person does in the desktop's sharing indicator. SIGUSR2 presses every bound shortcut. Prints
// "ready" once it owns its name.
#include <dbus/dbus.h>
#include <pipewire/pipewire.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr const char* kScreenshot = "org.freedesktop.portal.Screenshot";
constexpr const char* kGlobalShortcuts = "org.freedesktop.portal.GlobalShortcuts";
constexpr dbus_uint32_t kShortcutsVersion = 1;

// One shared monitor: the id of its PipeWire node, then its position and size as Start reports
// them. The node id also gets a permission in sharedRemote().
struct Monitor {
  unsigned node;
  int x, y, w, h;
};

std::vector<Monitor> monitors;
// The sum of all three mode bits, 1 + 2 + 4, so by default every mode is offered.
dbus_uint32_t cursorModes = 7;
// Counts down in Start, and only for requests that have to ask.
int refusals = 0;
bool screenCast = true;
// How the first Start fails: "other", "error", or not at all.
std::string failStart;
// At 1 the version property can still be read, but PickColor is answered as an unknown method.
dbus_uint32_t screenshotVersion = 2;
bool pickCancelled = false;
bool globalShortcuts = true;
// Shortcut sessions, each with the ids bound in it.
std::vector<std::pair<std::string, std::vector<std::string>>> shortcutSessions;
double picked[3] = {0, 0, 0};
FILE* logFile = nullptr;
// Every token given out by a granted Start. None is removed, so a token stays good for repeated
// use, even after its session has ended.
std::set<std::string> tokens;
// Open screen sharing sessions by object path. Shortcut sessions are kept apart, so withdrawing
// the sharing leaves them alone.
std::set<std::string> sessions;

// The clang pedantic mode flags the C macros of PipeWire's headers where they are used.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wc99-extensions"
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

// A PipeWire connection made here, its permissions narrowed as a desktop's portal narrows them
// (the core to make a stream, the factory of client nodes, the shared monitors, nothing else),
// handed out as its socket; -1 when the daemon cannot be reached.
struct Remote {
  pw_main_loop* loop = nullptr;
  pw_core* core = nullptr;
  // The number of the latest sync, by which roundTrip() recognises its own answer.
  int seq = 0;
  // SPA_ID_INVALID until the registry has named the factory.
  uint32_t clientNodeFactory = SPA_ID_INVALID;
};

// Runs the loop until the daemon has answered everything sent so far, or five seconds.
void roundTrip(Remote& remote) {
  // Built once and shared by all round trips, because the listener keeps a pointer to the table;
  // the Remote it acts on arrives as data.
  static const pw_core_events events = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.done = [](void* data, uint32_t id, int seq) {
      auto* r = static_cast<Remote*>(data);
      // Only the answer to the latest sync ends the loop; a done event with another number would
      // come before everything sent has been handled.
      if (id == PW_ID_CORE && seq == r->seq) pw_main_loop_quit(r->loop);
    };
    return e;
  }();
  spa_hook listener{};
  pw_core_add_listener(remote.core, &listener, &events, &remote);
  // The daemon handles a connection's messages in order, so its answer to this sync also means
  // that all earlier requests were processed.
  remote.seq = pw_core_sync(remote.core, PW_ID_CORE, 0);
  pw_loop* loop = pw_main_loop_get_loop(remote.loop);
  spa_source* timeout = pw_loop_add_timer(
      loop, [](void* data, uint64_t) { pw_main_loop_quit(static_cast<pw_main_loop*>(data)); },
      remote.loop);
  // Five seconds, relative to now, and with no repeat interval: it fires once. Without it a silent
  // daemon would hang the whole portal.
  timespec limit{5, 0};
  pw_loop_update_timer(loop, timeout, &limit, nullptr, false);
  pw_main_loop_run(remote.loop);
  // The timer and the listener are removed before returning: the listener lives on this stack
  // frame, and the timer could otherwise quit a later run of the loop.
  pw_loop_destroy_source(loop, timeout);
  spa_hook_remove(&listener);
}

// Makes a fresh connection per call, narrows it and gives its socket to the caller, who must close
// it. The two round trips order the work: first learn the factory's id, then let the permissions
// take effect.
int sharedRemote() {
  Remote remote;
  remote.loop = pw_main_loop_new(nullptr);
  pw_context* context = pw_context_new(pw_main_loop_get_loop(remote.loop), nullptr, 0);
  remote.core =
      pw_context_connect(context,
                         pw_properties_new("pipewire.access.portal.app_id", "",
                                           "pipewire.access.portal.media_roles", "", nullptr),
                         0);
  int fd = -1;
  if (remote.core) {
    pw_registry* registry = pw_core_get_registry(remote.core, PW_VERSION_REGISTRY, 0);
    // A new registry announces the objects that already exist, one global event each. The
    // factory's id differs from daemon to daemon, so it is looked up by name.
    static const pw_registry_events registryEvents = [] {
      pw_registry_events e{};
      e.version = PW_VERSION_REGISTRY_EVENTS;
      e.global = [](void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                    const spa_dict* props) {
        // An object may come without properties, and not every object has a factory name; both
        // cases give null here and are passed over.
        const char* name = props ? spa_dict_lookup(props, PW_KEY_FACTORY_NAME) : nullptr;
        if (std::strcmp(type, PW_TYPE_INTERFACE_Factory) == 0 && name &&
            std::strcmp(name, "client-node") == 0) {
          static_cast<Remote*>(data)->clientNodeFactory = id;
        }
      };
      return e;
    }();
    spa_hook registryListener{};
    pw_registry_add_listener(registry, &registryListener, &registryEvents, &remote);
    // The registry's events arrive only while the loop runs, so the factory's id is known after
    // this call and not before.
    roundTrip(remote);
    spa_hook_remove(&registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));

    // The objects it may use first (an object this connection can no longer see cannot be
    // named), then nothing for everything else, present and future.
    std::vector<pw_permission> permissions{PW_PERMISSION_INIT(PW_ID_CORE, PW_PERM_RWX)};
    // With no factory found, no entry is made for it, and the entry for PW_ID_ANY covers it like
    // any other object.
    if (remote.clientNodeFactory != SPA_ID_INVALID) {
      permissions.push_back(PW_PERMISSION_INIT(remote.clientNodeFactory, PW_PERM_R));
    }
    for (const Monitor& m : monitors) {
      permissions.push_back(PW_PERMISSION_INIT(m.node, PW_PERM_RWX));
    }
    permissions.push_back(PW_PERMISSION_INIT(PW_ID_ANY, 0));
    pw_client_update_permissions(pw_core_get_client(remote.core),
                                 static_cast<uint32_t>(permissions.size()), permissions.data());
    // The permissions are in force before the socket changes hands.
    roundTrip(remote);
    // Takes the socket out of the connection before the disconnect, which would otherwise close it
    // and leave the caller a dead descriptor.
    fd = pw_core_steal_fd(remote.core);
    pw_core_disconnect(remote.core);
  }
  // The context runs on the loop, so it is destroyed before it. This path also serves a failed
  // connect, where fd is still -1.
  pw_context_destroy(context);
  pw_main_loop_destroy(remote.loop);
  return fd;
}

// What the last SelectSources of each session asked for.
std::string pendingToken;
// Numbers both kinds of session and the tokens from one sequence. With one ScreenCast session and
// nothing before it, the session ends in s1 and its first Start makes grant-2.
unsigned counter = 0;

// Adds one entry with a basic value to an open a{sv} dictionary. `value` points at the value
// itself, so for a string it is the address of a char pointer, not the pointer. `sig` must name
// the same type as `type`.
void appendVariant(DBusMessageIter* dict, const char* key, int type, const char* sig,
                   const void* value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, sig, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// As appendVariant(), for a struct of two integers: a struct is a container, which needs a level
// of its own inside the variant. A monitor at 1920,0 gets "position" with (1920, 0).
void appendPair(DBusMessageIter* dict, const char* key, int a, int b) {
  DBusMessageIter entry, variant, pair;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(ii)", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &pair);
  dbus_int32_t ia = a, ib = b;
  dbus_message_iter_append_basic(&pair, DBUS_TYPE_INT32, &ia);
  dbus_message_iter_append_basic(&pair, DBUS_TYPE_INT32, &ib);
  dbus_message_iter_close_container(&variant, &pair);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// The variant of option `wanted` in an a{sv} argument when it holds a value of `type`.
bool findOption(DBusMessageIter* iter, const std::string& wanted, int type,
                DBusMessageIter* variant) {
  // A call that ends before its options, or has another type in their place, counts as one without
  // options.
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY) return false;
  DBusMessageIter array;
  dbus_message_iter_recurse(iter, &array);
  while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&array, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // The entry holds the key and then the variant; step past the key before looking inside.
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, variant);
    // A key whose value has another type is passed over, so it ends up as if absent. On false the
    // contents of `variant` mean nothing and must not be read.
    if (wanted == key && dbus_message_iter_get_arg_type(variant) == type) return true;
    dbus_message_iter_next(&array);
  }
  return false;
}

// The string options of an a{sv} argument.
std::string option(DBusMessageIter* iter, const std::string& wanted) {
  DBusMessageIter variant;
  // An absent option and an empty one look the same to the caller.
  if (!findOption(iter, wanted, DBUS_TYPE_STRING, &variant)) return "";
  const char* value = nullptr;
  dbus_message_iter_get_basic(&variant, &value);
  // Returned as a copy, because the characters belong to the message.
  return value;
}

dbus_uint32_t uintOption(DBusMessageIter* iter, const std::string& wanted) {
  DBusMessageIter variant;
  // Zero stands for absent too, so a SelectSources without a cursor mode is logged as
  // cursor_mode=0.
  if (!findOption(iter, wanted, DBUS_TYPE_UINT32, &variant)) return 0;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(&variant, &value);
  return value;
}

// Builds the handle a client can work out beforehand, so that it can listen for the Response
// before it calls. Sender ":1.42" with token "t7" loses its colon, turns the dot into an
// underscore and gives the path ending in /request/1_42/t7.
std::string requestPath(DBusMessage* call, const std::string& token) {
  std::string sender = dbus_message_get_sender(call);
  sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPath) + "/request/" + sender + "/" + token;
}

// Answers the call with its request handle, then the Response signal on it.
void respond(DBusConnection* bus, DBusMessage* call, const std::string& token, dbus_uint32_t code,
             void (*results)(DBusMessageIter*, void*), void* data) {
  const std::string path = requestPath(call, token);
  DBusMessage* reply = dbus_message_new_method_return(call);
  const char* p = path.c_str();
  dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
  dbus_connection_send(bus, reply, nullptr);
  dbus_message_unref(reply);
  DBusMessage* signal =
      dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
  // Addressed to the caller alone; other clients on the bus do not get the answer.
  dbus_message_set_destination(signal, dbus_message_get_sender(call));
  DBusMessageIter iter, dict;
  dbus_message_iter_init_append(signal, &iter);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &code);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  // Runs before respond() returns, so callers may pass the address of a local as data. Without a
  // callback the dictionary is still sent, empty, since the signal's signature needs it.
  if (results) results(&dict, data);
  dbus_message_iter_close_container(&iter, &dict);
  dbus_connection_send(bus, signal, nullptr);
  dbus_message_unref(signal);
}

// Fails the call itself, so no request handle is returned and no Response signal follows.
void sendError(DBusConnection* bus, DBusMessage* call, const char* name, const char* text) {
  DBusMessage* reply = dbus_message_new_error(call, name, text);
  dbus_connection_send(bus, reply, nullptr);
  dbus_message_unref(reply);
}

// Answers one message by the first branch that fits. Branches for optional interfaces carry their
// switch in the condition, so a call to one that is off falls through to an error further down.
// The order matters for ScreenCast, whose branches rely on an earlier one to turn calls away when
// sharing is off.
void handle(DBusConnection* bus, DBusMessage* call) {
  DBusMessageIter iter;
  dbus_message_iter_init(call, &iter);
  if (dbus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "Get")) {
    const char* interface = nullptr;
    const char* name = nullptr;
    dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                          DBUS_TYPE_INVALID);
    dbus_uint32_t value = 0;
    // With sharing off, its properties are refused like unknown ones, which is how a client can
    // tell that the interface is not there.
    const bool ofScreenCast = screenCast && std::strcmp(interface, kScreenCast) == 0;
    if (ofScreenCast && std::strcmp(name, "AvailableSourceTypes") == 0) {
      // The same source type that Start gives for each stream.
      value = 1;
    } else if (ofScreenCast && std::strcmp(name, "AvailableCursorModes") == 0) {
      value = cursorModes;
    } else if (ofScreenCast && std::strcmp(name, "version") == 0) {
      value = 4;
    } else if (globalShortcuts && std::strcmp(interface, kGlobalShortcuts) == 0 &&
               std::strcmp(name, "version") == 0) {
      value = kShortcutsVersion;
    } else if (screenshotVersion > 0 && std::strcmp(interface, kScreenshot) == 0 &&
               std::strcmp(name, "version") == 0) {
      value = screenshotVersion;
    } else {
      sendError(bus, call, "org.freedesktop.DBus.Error.InvalidArgs", "No such property");
      return;
    }
    // All the properties offered here are unsigned integers, so one reply with a "u" variant
    // serves every branch above.
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter out, variant;
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &value);
    dbus_message_iter_close_container(&out, &variant);
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
  } else if (screenshotVersion >= 2 &&
             dbus_message_is_method_call(call, kScreenshot, "PickColor")) {
    // Past the parent window to the options.
    dbus_message_iter_next(&iter);
    if (logFile) {
      std::fprintf(logFile, "pick cancelled=%d\n", pickCancelled ? 1 : 0);
      std::fflush(logFile);
    }
    // Code 1 with an empty dictionary for a cancelled pick, code 0 with the colour otherwise. The
    // callback captures nothing, as it must to become a plain function pointer, and reads the
    // file's globals instead.
    respond(
        bus, call, option(&iter, "handle_token"), pickCancelled ? 1 : 0,
        [](DBusMessageIter* dict, void*) {
          if (pickCancelled) return;
          DBusMessageIter entry, variant, rgb;
          const char* key = "color";
          dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
          dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
          dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(ddd)", &variant);
          dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &rgb);
          for (double& channel : picked) {
            dbus_message_iter_append_basic(&rgb, DBUS_TYPE_DOUBLE, &channel);
          }
          dbus_message_iter_close_container(&variant, &rgb);
          dbus_message_iter_close_container(&entry, &variant);
          dbus_message_iter_close_container(dict, &entry);
        },
        nullptr);
  } else if (globalShortcuts &&
             dbus_message_is_method_call(call, kGlobalShortcuts, "CreateSession")) {
    // The k keeps these paths visibly apart from the s of ScreenCast sessions; the shared counter
    // alone already makes them unique.
    std::string session = std::string(kPath) + "/session/k" + std::to_string(++counter);
    shortcutSessions.push_back({session, {}});
    respond(
        bus, call, option(&iter, "handle_token"), 0,
        [](DBusMessageIter* dict, void* data) {
          const char* s = static_cast<std::string*>(data)->c_str();
          appendVariant(dict, "session_handle", DBUS_TYPE_STRING, "s", &s);
        },
        &session);
  } else if (globalShortcuts &&
             dbus_message_is_method_call(call, kGlobalShortcuts, "BindShortcuts")) {
    const char* session = nullptr;
    // The arguments are the session, the array of shortcuts, the parent window and the options,
    // read strictly in that order.
    dbus_message_iter_get_basic(&iter, &session);
    dbus_message_iter_next(&iter);
    std::vector<std::string> ids;
    DBusMessageIter shortcuts, shortcut;
    dbus_message_iter_recurse(&iter, &shortcuts);
    while (dbus_message_iter_get_arg_type(&shortcuts) == DBUS_TYPE_STRUCT) {
      dbus_message_iter_recurse(&shortcuts, &shortcut);
      const char* id = nullptr;
      dbus_message_iter_get_basic(&shortcut, &id);
      // From the id to the shortcut's own options, where its description is.
      dbus_message_iter_next(&shortcut);
      ids.push_back(id);
      if (logFile) {
        std::fprintf(logFile, "bind %s description=%s\n", id,
                     option(&shortcut, "description").c_str());
        std::fflush(logFile);
      }
      dbus_message_iter_next(&shortcuts);
    }
    // Replaces what the session had bound before instead of adding to it. A session not in the
    // list changes nothing, yet the request is still answered with success.
    for (auto& entry : shortcutSessions) {
      if (entry.first == session) entry.second = ids;
    }
    // Twice: from the shortcuts past the parent window to the options.
    dbus_message_iter_next(&iter);
    dbus_message_iter_next(&iter);
    respond(bus, call, option(&iter, "handle_token"), 0, nullptr, nullptr);
  } else if (!screenCast && dbus_message_has_interface(call, kScreenCast)) {
    // Must stay ahead of the ScreenCast methods below, which do not look at the switch themselves.
    sendError(bus, call, "org.freedesktop.DBus.Error.UnknownMethod", "No screen sharing");
  } else if (dbus_message_is_method_call(call, kScreenCast, "CreateSession")) {
    const std::string token = option(&iter, "handle_token");
    std::string session = std::string(kPath) + "/session/s" + std::to_string(++counter);
    sessions.insert(session);
    respond(
        bus, call, token, 0,
        [](DBusMessageIter* dict, void* data) {
          const char* s = static_cast<std::string*>(data)->c_str();
          appendVariant(dict, "session_handle", DBUS_TYPE_STRING, "s", &s);
        },
        &session);
  } else if (dbus_message_is_method_call(call, kScreenCast, "SelectSources")) {
    dbus_message_iter_next(&iter);
    // Kept for the Start that follows. A request without a restore token clears the earlier one,
    // so that Start has to ask.
    pendingToken = option(&iter, "restore_token");
    if (logFile) {
      std::fprintf(logFile, "select cursor_mode=%u\n", uintOption(&iter, "cursor_mode"));
      std::fflush(logFile);
    }
    respond(bus, call, option(&iter, "handle_token"), 0, nullptr, nullptr);
  } else if (dbus_message_is_method_call(call, kScreenCast, "Start")) {
    // Twice: past the session and the parent window to the options.
    dbus_message_iter_next(&iter);
    dbus_message_iter_next(&iter);
    const std::string token = option(&iter, "handle_token");
    // The exchange empties the setting, so later calls proceed normally. A failed Start returns
    // before the refusals, the tokens and the log, and leaves all three as they were. Any other
    // word given to the option has no effect.
    if (const std::string how = std::exchange(failStart, ""); how == "error") {
      sendError(bus, call, "org.freedesktop.DBus.Error.Failed", "the compositor failed");
      return;
    } else if (how == "other") {
      respond(bus, call, token, 2, nullptr, nullptr);
      return;
    }
    const bool asked = tokens.count(pendingToken) == 0;
    bool granted = true;
    // With --refuse 1 the first Start logs asked=1 granted=0, the next one asked=1 granted=1, and
    // one that brings the new token asked=0 granted=1. A known token is granted even while
    // refusals remain.
    if (asked && refusals > 0) {
      --refusals;
      granted = false;
    }
    std::string newToken = "grant-" + std::to_string(++counter);
    // A refused request uses up a number too, but its token is neither remembered nor sent.
    if (granted) tokens.insert(newToken);
    if (logFile) {
      std::fprintf(logFile, "start token=%s asked=%d granted=%d\n", pendingToken.c_str(),
                   asked ? 1 : 0, granted ? 1 : 0);
      std::fflush(logFile);
    }
    // A grant answers 0 with a new restore token and the streams, a refusal 1 with nothing. The
    // plus sign turns the lambda into a function pointer, which the conditional needs to pair it
    // with nullptr.
    respond(
        bus, call, token, granted ? 0 : 1,
        granted ? +[](DBusMessageIter* dict, void* data) {
          const char* t = static_cast<std::string*>(data)->c_str();
          appendVariant(dict, "restore_token", DBUS_TYPE_STRING, "s", &t);
          DBusMessageIter entry, variant, array;
          const char* key = "streams";
          dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
          dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
          dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(ua{sv})", &variant);
          dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(ua{sv})", &array);
          // One stream per monitor, in the order of the command line: its node id, then a
          // dictionary of properties. With no monitor given the array is there but empty.
          for (const Monitor& m : monitors) {
            DBusMessageIter stream, props;
            dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &stream);
            dbus_uint32_t node = m.node;
            dbus_message_iter_append_basic(&stream, DBUS_TYPE_UINT32, &node);
            dbus_message_iter_open_container(&stream, DBUS_TYPE_ARRAY, "{sv}", &props);
            appendPair(&props, "position", m.x, m.y);
            appendPair(&props, "size", m.w, m.h);
            dbus_uint32_t type = 1;
            appendVariant(&props, "source_type", DBUS_TYPE_UINT32, "u", &type);
            dbus_message_iter_close_container(&stream, &props);
            dbus_message_iter_close_container(&array, &stream);
          }
          dbus_message_iter_close_container(&variant, &array);
          dbus_message_iter_close_container(&entry, &variant);
          dbus_message_iter_close_container(dict, &entry);
        } : nullptr,
        &newToken);
  } else if (dbus_message_is_method_call(call, kScreenCast, "OpenPipeWireRemote")) {
    const int fd = sharedRemote();
    if (fd < 0) {
      sendError(bus, call, "org.freedesktop.DBus.Error.Failed", "no PipeWire daemon");
      return;
    }
    DBusMessage* reply = dbus_message_new_method_return(call);
    // The message takes its own duplicate of the descriptor, so ours is still open afterwards and
    // is closed below; otherwise each call would leak one.
    dbus_message_append_args(reply, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID);
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    close(fd);
  } else if (dbus_message_is_method_call(call, "org.freedesktop.portal.Session", "Close")) {
    // Close is called on the session's own path, which may belong to either kind of session. Both
    // lists are searched, and the one without it stays as it is.
    sessions.erase(dbus_message_get_path(call));
    std::erase_if(shortcutSessions,
                  [&](const auto& entry) { return entry.first == dbus_message_get_path(call); });
    // A caller that asked for no reply gets none.
    if (!dbus_message_get_no_reply(call)) {
      DBusMessage* reply = dbus_message_new_method_return(call);
      dbus_connection_send(bus, reply, nullptr);
      dbus_message_unref(reply);
    }
  } else if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
    // Also reached by PickColor below version 2 and by shortcut calls when those are off. Messages
    // that are not method calls, such as the bus's own signals, match no branch and are dropped.
    sendError(bus, call, "org.freedesktop.DBus.Error.UnknownMethod", "Unknown method");
  }
}

// Sends one Activated per bound id, session by session. The signal comes from the portal's path
// and names the session in its first argument; it has no destination, so clients receive it by
// subscribing.
void pressShortcuts(DBusConnection* bus) {
  for (const auto& [session, ids] : shortcutSessions) {
    for (const std::string& id : ids) {
      DBusMessage* signal = dbus_message_new_signal(kPath, kGlobalShortcuts, "Activated");
      DBusMessageIter iter, dict;
      dbus_message_iter_init_append(signal, &iter);
      const char* handle = session.c_str();
      const char* name = id.c_str();
      dbus_uint64_t timestamp = 0;
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &handle);
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &name);
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT64, &timestamp);
      // The options stay empty, but must be present to complete the signal's signature.
      dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
      dbus_message_iter_close_container(&iter, &dict);
      dbus_connection_send(bus, signal, nullptr);
      dbus_message_unref(signal);
    }
  }
  dbus_connection_flush(bus);
}

void withdrawAll(DBusConnection* bus) {
  for (const std::string& session : sessions) {
    // Closed is sent from the session's own path, which is how a client tells which of its
    // sessions ended.
    DBusMessage* signal =
        dbus_message_new_signal(session.c_str(), "org.freedesktop.portal.Session", "Closed");
    DBusMessageIter iter, dict;
    dbus_message_iter_init_append(signal, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
    dbus_message_iter_close_container(&iter, &dict);
    dbus_connection_send(bus, signal, nullptr);
    dbus_message_unref(signal);
  }
  // A second SIGUSR1 therefore sends nothing until a new session is made. The tokens remain, so a
  // client may start again with one without being asked.
  sessions.clear();
  dbus_connection_flush(bus);
}

}  // namespace

// Reads the options, routes the signals into a descriptor, takes the portal's name and then serves
// bus and signals from a single thread, so that a handler never runs in the middle of a reply.
int main(int argc, char** argv) {
  pw_init(&argc, &argv);
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--no-screencast") {
      screenCast = false;
      continue;
    }
    if (flag == "--no-shortcuts") {
      globalShortcuts = false;
      continue;
    }
    // The remaining flags take a value. One left without it at the end of the line stops the
    // parsing and is ignored.
    if (i + 1 == argc) break;
    ++i;
    if (flag == "--monitor") {
      Monitor m{};
      // All five numbers are needed: "42:1920:0:1280:720" is node 42 at 1920,0 with 1280 by 720
      // pixels, while a shorter text adds no monitor.
      if (std::sscanf(argv[i], "%u:%d:%d:%d:%d", &m.node, &m.x, &m.y, &m.w, &m.h) == 5) {
        monitors.push_back(m);
      }
    } else if (flag == "--cursor-modes") {
      cursorModes = static_cast<dbus_uint32_t>(std::atoi(argv[i]));
    } else if (flag == "--refuse") {
      refusals = std::atoi(argv[i]);
    } else if (flag == "--fail-start") {
      failStart = argv[i];
    } else if (flag == "--screenshot-version") {
      screenshotVersion = static_cast<dbus_uint32_t>(std::atoi(argv[i]));
    } else if (flag == "--pick") {
      pickCancelled = std::strcmp(argv[i], "cancel") == 0;
      // "1,0.5,0" sets all three channels; a shorter text leaves the rest at their defaults.
      if (!pickCancelled) std::sscanf(argv[i], "%lf,%lf,%lf", &picked[0], &picked[1], &picked[2]);
    } else if (flag == "--log") {
      // Appends, so a portal started again with the same path adds to the earlier lines. If the
      // file cannot be opened, nothing is logged.
      logFile = std::fopen(argv[i], "a");
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  sigaddset(&signals, SIGUSR2);
  sigaddset(&signals, SIGTERM);
  // Blocked before the name is taken and "ready" is printed: unblocked, these signals would end
  // the process by default instead of waiting in the descriptor.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!bus) {
    std::fprintf(stderr, "fake_screencast_portal: no session bus\n");
    return 1;
  }
  // By default libdbus ends the process when a shared bus connection is lost; here the loop
  // notices it and returns normally.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  // Fails at once if another process owns the name, instead of waiting in line while the tests
  // talk to that one.
  if (dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "fake_screencast_portal: cannot own the portal's name\n");
    return 1;
  }
  std::printf("ready\n");
  // Output into a pipe is buffered, so without the flush whoever waits for the line would not see
  // it.
  std::fflush(stdout);
  int busFd = -1;
  dbus_connection_get_unix_fd(bus, &busFd);
  for (;;) {
    // Empties the queue before polling: a message already read from the socket no longer makes it
    // readable, and would wait until something else arrived.
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      handle(bus, message);
      dbus_message_unref(message);
    }
    // Replies still in the outgoing buffer must leave before the poll, which has no time limit.
    dbus_connection_flush(bus);
    if (!dbus_connection_get_is_connected(bus)) return 0;
    pollfd fds[2] = {{busFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGTERM) return 0;
        if (info.ssi_signo == SIGUSR2) {
          pressShortcuts(bus);
        } else {
          // SIGUSR1, the one signal of the set left at this point.
          withdrawAll(bus);
        }
      }
    }
    // Reads what has arrived without waiting; the top of the loop handles it.
    dbus_connection_read_write(bus, 0);
  }
}
