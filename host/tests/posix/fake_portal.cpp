// A stand-in for the desktop portal's settings on a private session bus, for the end-to-end
// tests: answers the appearance colour scheme given on the command line (0 none, 1 dark,
// 2 light), and on SIGUSR1 switches to dark, on SIGUSR2 to light, announcing the change the way
// the portal does. Prints "ready" once it owns its name.
#include <dbus/dbus.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kInterface = "org.freedesktop.portal.Settings";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
// Shared state: replies and the change signal both take their value from here.
dbus_uint32_t scheme = 0;

// The value, wrapped in `depth` variants.
void appendScheme(DBusMessageIter* iter, int depth) {
  // The recursion ends at the bare number. Depth 2 opens a variant of signature "v", then one of
  // "u" inside it; each container is closed only after its content is complete.
  if (depth == 0) {
    dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT32, &scheme);
    return;
  }
  DBusMessageIter variant;
  dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, depth == 1 ? "u" : "v", &variant);
  appendScheme(&variant, depth - 1);
  dbus_message_iter_close_container(iter, &variant);
}

void answer(DBusConnection* bus, DBusMessage* call) {
  const char* ns = nullptr;
  const char* key = nullptr;
  DBusMessage* reply;
  // The order matters: ns and key are set only if the arguments parse as two strings, so the
  // comparisons must come after that test.
  if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key,
                             DBUS_TYPE_INVALID) ||
      std::strcmp(ns, "org.freedesktop.appearance") != 0 || std::strcmp(key, "color-scheme") != 0) {
    reply = dbus_message_new_error(call, "org.freedesktop.portal.Error.NotFound",
                                   "Requested setting not found");
  } else {
    reply = dbus_message_new_method_return(call);
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    // Read wraps the value twice, ReadOne once.
    appendScheme(&iter, dbus_message_is_method_call(call, kInterface, "Read") ? 2 : 1);
  }
  // Sending only queues the reply and takes its own reference, so ours is dropped here. The main
  // loop flushes the queue.
  dbus_connection_send(bus, reply, nullptr);
  dbus_message_unref(reply);
}

void announce(DBusConnection* bus) {
  DBusMessage* signal = dbus_message_new_signal(kPath, kInterface, "SettingChanged");
  const char* ns = "org.freedesktop.appearance";
  const char* key = "color-scheme";
  DBusMessageIter iter;
  dbus_message_iter_init_append(signal, &iter);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &ns);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &key);
  // A signal carries the value in a single variant, like ReadOne and unlike Read.
  appendScheme(&iter, 1);
  dbus_connection_send(bus, signal, nullptr);
  dbus_message_unref(signal);
  dbus_connection_flush(bus);
}

}  // namespace

int main(int argc, char** argv) {
  // A missing or non-numeric argument gives 0.
  scheme = argc > 1 ? static_cast<dbus_uint32_t>(std::atoi(argv[1])) : 0;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!bus) {
    std::fprintf(stderr, "fake_portal: no session bus: %s\n", error.message);
    return 1;
  }
  // Without queueing, a name that is already owned makes this fail at once instead of leaving the
  // program waiting as a second owner.
  if (dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "fake_portal: cannot own the portal's name\n");
    return 1;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  sigaddset(&signals, SIGUSR2);
  sigaddset(&signals, SIGTERM);
  // Blocked signals stay pending for signalfd to read; unblocked, their default action would end
  // the process. This comes before "ready", so a signal sent after that line is handled.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, 0);
  int busFd = -1;
  dbus_connection_get_unix_fd(bus, &busFd);
  std::printf("ready\n");
  // Output to a pipe is buffered, so a reader waiting for the line would not see it without the
  // flush.
  std::fflush(stdout);

  for (;;) {
    // Empty the queue before polling: messages libdbus has already read no longer make the socket
    // readable, and would sit unanswered.
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      if (dbus_message_is_method_call(message, kInterface, "Read") ||
          dbus_message_is_method_call(message, kInterface, "ReadOne")) {
        answer(bus, message);
      }
      dbus_message_unref(message);
    }
    // Replies must leave before the poll below, which waits without a time limit.
    dbus_connection_flush(bus);
    pollfd fds[2] = {{busFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
    poll(fds, 2, -1);
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) != sizeof info) continue;
      if (info.ssi_signo == SIGTERM) return 0;
      // Set before announcing, since the signal reads it.
      scheme = info.ssi_signo == SIGUSR1 ? 1 : 2;
      announce(bus);
    }
    // A zero timeout keeps this from blocking; what it reads is popped on the next round.
    if (fds[0].revents & POLLIN) dbus_connection_read_write(bus, 0);
    // Losing the bus ends the program, so it does not outlive the session it serves.
    if (fds[0].revents & (POLLHUP | POLLERR)) return 0;
  }
}
