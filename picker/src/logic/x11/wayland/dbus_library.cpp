// libdbus, opened by name the first time a function of it is called instead of linked: a start
// without a session bus maps none of it, nor what it brings (systemd's library, gcrypt, three
// compressors). Each function used here binds itself on its first call; without the library
// it does nothing and answers null or false, which the callers already take as no bus.
// Defined here for this library alone, not exported.
#define DBUS_EXPORT __attribute__((visibility("hidden")))
#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

// The handle is looked up once, on the first call from any thread, and a failed dlopen is kept
// just like a good one: a library installed later is not noticed until the process restarts. It is
// not closed again, so the function pointers the wrappers keep stay valid.
void* dbusLibrary() {
  // RTLD_NOW makes an unusable library fail here rather than in the middle of a later call;
  // RTLD_LOCAL keeps its symbols from resolving references in other libraries.
  static void* const handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// Nothing checks `name` against `Fn`: the cast takes the caller's word for the signature. The
// search goes through the library's handle, so it finds libdbus's own function and not the wrapper
// of the same name defined below.
template <class Fn>
Fn bound(const char* name) {
  void* const handle = dbusLibrary();
  return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
}

}  // namespace

extern "C" {

// As in each wrapper here, `real` is a static set on the first call, so a null is kept too.
// `decltype` takes only the signature from the dbus header; the string picks the function.
void dbus_bus_add_match(DBusConnection* connection, const char* rule, DBusError* error) {
  static const auto real = bound<decltype(&dbus_bus_add_match)>("dbus_bus_add_match");
  if (real) real(connection, rule, error);
}

// A private connection is shared with nobody: its owner has to close it and then unref it. Without
// the library, null comes back with `error` untouched, so null alone does not mean that `error`
// holds a message.
DBusConnection* dbus_bus_get_private(DBusBusType type, DBusError* error) {
  static const auto real = bound<decltype(&dbus_bus_get_private)>("dbus_bus_get_private");
  return real ? real(type, error) : nullptr;
}

const char* dbus_bus_get_unique_name(DBusConnection* connection) {
  static const auto real = bound<decltype(&dbus_bus_get_unique_name)>("dbus_bus_get_unique_name");
  return real ? real(connection) : nullptr;
}

void dbus_connection_close(DBusConnection* connection) {
  static const auto real = bound<decltype(&dbus_connection_close)>("dbus_connection_close");
  if (real) real(connection);
}

void dbus_connection_flush(DBusConnection* connection) {
  static const auto real = bound<decltype(&dbus_connection_flush)>("dbus_connection_flush");
  if (real) real(connection);
}

// Answering 0 without the library reads as disconnected, which ends loops that run while the bus
// is up.
dbus_bool_t dbus_connection_get_is_connected(DBusConnection* connection) {
  static const auto real =
      bound<decltype(&dbus_connection_get_is_connected)>("dbus_connection_get_is_connected");
  return real ? real(connection) : 0;
}

// On 0 without the library `fd` is not written, so the result has to be checked before polling it.
dbus_bool_t dbus_connection_get_unix_fd(DBusConnection* connection, int* fd) {
  static const auto real =
      bound<decltype(&dbus_connection_get_unix_fd)>("dbus_connection_get_unix_fd");
  return real ? real(connection, fd) : 0;
}

// A message popped here belongs to the caller, who must unref it. Null means an empty queue, and
// so ends a draining loop at once when there is no library.
DBusMessage* dbus_connection_pop_message(DBusConnection* connection) {
  static const auto real =
      bound<decltype(&dbus_connection_pop_message)>("dbus_connection_pop_message");
  return real ? real(connection) : nullptr;
}

// Moves bytes between the socket and the queues without dispatching; what arrived is then fetched
// with dbus_connection_pop_message. The real function answers false once disconnected, so 0 fits a
// missing library as well.
dbus_bool_t dbus_connection_read_write(DBusConnection* connection, int timeout) {
  static const auto real =
      bound<decltype(&dbus_connection_read_write)>("dbus_connection_read_write");
  return real ? real(connection, timeout) : 0;
}

// Only queues the message. A caller about to drop the connection has to flush it, or the message
// may not leave the process.
dbus_bool_t dbus_connection_send(DBusConnection* connection, DBusMessage* message,
                                 dbus_uint32_t* serial) {
  static const auto real = bound<decltype(&dbus_connection_send)>("dbus_connection_send");
  return real ? real(connection, message, serial) : 0;
}

DBusMessage* dbus_connection_send_with_reply_and_block(DBusConnection* connection,
                                                       DBusMessage* message, int timeout,
                                                       DBusError* error) {
  static const auto real = bound<decltype(&dbus_connection_send_with_reply_and_block)>(
      "dbus_connection_send_with_reply_and_block");
  return real ? real(connection, message, timeout, error) : nullptr;
}

// libdbus ends the whole process by default when a connection from dbus_bus_get_private is lost;
// passing false here turns that off.
void dbus_connection_set_exit_on_disconnect(DBusConnection* connection, dbus_bool_t exit) {
  static const auto real = bound<decltype(&dbus_connection_set_exit_on_disconnect)>(
      "dbus_connection_set_exit_on_disconnect");
  if (real) real(connection, exit);
}

void dbus_connection_unref(DBusConnection* connection) {
  static const auto real = bound<decltype(&dbus_connection_unref)>("dbus_connection_unref");
  if (real) real(connection);
}

void dbus_error_free(DBusError* error) {
  static const auto real = bound<decltype(&dbus_error_free)>("dbus_error_free");
  if (real) real(error);
}

// Without the library the struct keeps whatever it held before, as it does in dbus_error_free.
void dbus_error_init(DBusError* error) {
  static const auto real = bound<decltype(&dbus_error_init)>("dbus_error_init");
  if (real) real(error);
}

// A variadic call cannot be passed on as it is, so this binds the `_valist` twin and hands it the
// arguments as a va_list. The type is spelled out because `decltype` of this function would give
// the variadic signature.
dbus_bool_t dbus_message_append_args(DBusMessage* message, int firstType, ...) {
  static const auto real =
      bound<dbus_bool_t (*)(DBusMessage*, int, va_list)>("dbus_message_append_args_valist");
  // Leaves before va_start, so no va_end is owed on this path.
  if (!real) return FALSE;
  va_list args;
  va_start(args, firstType);
  const dbus_bool_t done = real(message, firstType, args);
  va_end(args);
  return done;
}

// Uses the `_valist` twin as dbus_message_append_args does. The variadic arguments are pointers to
// be filled in; when the library is missing they are not written.
dbus_bool_t dbus_message_get_args(DBusMessage* message, DBusError* error, int firstType, ...) {
  static const auto real = bound<dbus_bool_t (*)(DBusMessage*, DBusError*, int, va_list)>(
      "dbus_message_get_args_valist");
  if (!real) return FALSE;
  va_list args;
  va_start(args, firstType);
  const dbus_bool_t done = real(message, error, firstType, args);
  va_end(args);
  return done;
}

const char* dbus_message_get_path(DBusMessage* message) {
  static const auto real = bound<decltype(&dbus_message_get_path)>("dbus_message_get_path");
  return real ? real(message) : nullptr;
}

// 0 is DBUS_MESSAGE_TYPE_INVALID, which matches no real kind of message.
int dbus_message_get_type(DBusMessage* message) {
  static const auto real = bound<decltype(&dbus_message_get_type)>("dbus_message_get_type");
  return real ? real(message) : 0;
}

dbus_bool_t dbus_message_is_signal(DBusMessage* message, const char* iface, const char* name) {
  static const auto real = bound<decltype(&dbus_message_is_signal)>("dbus_message_is_signal");
  return real ? real(message, iface, name) : 0;
}

dbus_bool_t dbus_message_iter_append_basic(DBusMessageIter* iter, int type, const void* value) {
  static const auto real =
      bound<decltype(&dbus_message_iter_append_basic)>("dbus_message_iter_append_basic");
  return real ? real(iter, type, value) : 0;
}

dbus_bool_t dbus_message_iter_close_container(DBusMessageIter* iter, DBusMessageIter* sub) {
  static const auto real =
      bound<decltype(&dbus_message_iter_close_container)>("dbus_message_iter_close_container");
  return real ? real(iter, sub) : 0;
}

// 0 is DBUS_TYPE_INVALID, the same answer libdbus gives past the last argument, so code walking a
// message simply stops.
int dbus_message_iter_get_arg_type(DBusMessageIter* iter) {
  static const auto real =
      bound<decltype(&dbus_message_iter_get_arg_type)>("dbus_message_iter_get_arg_type");
  return real ? real(iter) : 0;
}

// Writes as many bytes as the argument's wire type needs, so the caller checks the type first.
// Without the library `value` keeps its earlier contents.
void dbus_message_iter_get_basic(DBusMessageIter* iter, void* value) {
  static const auto real =
      bound<decltype(&dbus_message_iter_get_basic)>("dbus_message_iter_get_basic");
  if (real) real(iter, value);
}

// Also false for a message with no arguments, not only when the library is missing.
dbus_bool_t dbus_message_iter_init(DBusMessage* message, DBusMessageIter* iter) {
  static const auto real = bound<decltype(&dbus_message_iter_init)>("dbus_message_iter_init");
  return real ? real(message, iter) : 0;
}

void dbus_message_iter_init_append(DBusMessage* message, DBusMessageIter* iter) {
  static const auto real =
      bound<decltype(&dbus_message_iter_init_append)>("dbus_message_iter_init_append");
  if (real) real(message, iter);
}

dbus_bool_t dbus_message_iter_next(DBusMessageIter* iter) {
  static const auto real = bound<decltype(&dbus_message_iter_next)>("dbus_message_iter_next");
  return real ? real(iter) : 0;
}

// `signature` describes the contents of an array or variant and is null for a struct. The
// container has to be closed with the same `iter` and `sub` before `iter` is used again.
dbus_bool_t dbus_message_iter_open_container(DBusMessageIter* iter, int type, const char* signature,
                                             DBusMessageIter* sub) {
  static const auto real =
      bound<decltype(&dbus_message_iter_open_container)>("dbus_message_iter_open_container");
  return real ? real(iter, type, signature, sub) : 0;
}

void dbus_message_iter_recurse(DBusMessageIter* iter, DBusMessageIter* sub) {
  static const auto real = bound<decltype(&dbus_message_iter_recurse)>("dbus_message_iter_recurse");
  if (real) real(iter, sub);
}

DBusMessage* dbus_message_new_method_call(const char* destination, const char* path,
                                          const char* iface, const char* method) {
  static const auto real =
      bound<decltype(&dbus_message_new_method_call)>("dbus_message_new_method_call");
  return real ? real(destination, path, iface, method) : nullptr;
}

void dbus_message_set_no_reply(DBusMessage* message, dbus_bool_t noReply) {
  static const auto real = bound<decltype(&dbus_message_set_no_reply)>("dbus_message_set_no_reply");
  if (real) real(message, noReply);
}

void dbus_message_unref(DBusMessage* message) {
  static const auto real = bound<decltype(&dbus_message_unref)>("dbus_message_unref");
  if (real) real(message);
}

}  // extern "C"
