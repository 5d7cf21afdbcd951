#pragma once

#include <dbus/dbus.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// What every conversation with the desktop portal needs: messages, options, and one request
// answered by its Response signal, on a private connection of a worker thread.
namespace dapplet::wayland::portal {

inline constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kRequest = "org.freedesktop.portal.Request";
inline constexpr const char* kSession = "org.freedesktop.portal.Session";
// The methods answer at once with a request handle; the person's answer comes as a signal, for
// which there is no time limit.
inline constexpr int kCallTimeoutMs = 10000;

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

// The closing arguments of a request made from no window of the desktop's own: an empty parent
// window and options that hold only the request's handle token.
void appendNoParentAndToken(DBusMessageIter* iter, const std::string& token);

// Steps into variants until a value of another type.
void unwrap(DBusMessageIter* iter);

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

std::optional<std::string> stringIn(DBusMessageIter* iter);

// True when `message` says the portal's bus name has left `owner`: the portal went away.
bool portalLeft(DBusMessage* message, const std::string& owner);

// One private session-bus connection to the portal, for a worker thread. Blocking; every wait
// also ends when `stopFd` becomes readable.
class Connection {
 public:
  explicit Connection(int stopFd);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects and finds the portal; the reason when there is none to talk to.
  std::optional<std::string> open();
  DBusConnection* bus() const { return _bus; }
  const std::string& portalOwner() const { return _portalOwner; }

  // A uint32 property of one of the portal's interfaces; nothing where it has no such one.
  std::optional<std::uint32_t> property(const char* interface, const char* name);

  enum class Outcome { kAnswered, kFailed, kStopped };
  // Calls `method` (its arguments written by `appendArgs`, which is given the handle token to
  // put in the options) and waits for the Response at its request handle. Signals that arrive
  // meanwhile and are not that Response go to `onOther`.
  Outcome request(const char* interface, const char* method,
                  const std::function<void(DBusMessageIter*, const std::string&)>& appendArgs,
                  Message* response, std::string* reason,
                  const std::function<void(DBusMessage*)>& onOther = {});
  // The request handle of the one under way, for closing it when stopped; empty otherwise.
  const std::string& pendingRequest() const { return _pending; }
  // Waits until the bus has input; false when stopped or the bus cannot be waited on.
  bool waitForInput();
  std::string nextToken();

  // Response code and results of a Response signal: 0 done, 1 cancelled by the person, 2 other.
  static std::uint32_t responseCode(Message& response, DBusMessageIter* results);

 private:
  std::string _requestPath(const std::string& token) const;

  int _stopFd;
  DBusConnection* _bus = nullptr;
  std::string _portalOwner;
  std::string _tokenBase;
  std::string _pending;
  unsigned _tokens = 0;
};

}  // namespace dapplet::wayland::portal
