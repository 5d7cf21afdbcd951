// ostrel for Linux: opens the top-level window with the engine and the application inside it,
// and runs the loop until the window is closed.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/src/runtime/engine_project.h"
#include "engine/src/x11/x11_run_loop.h"
#include "host/posix/arguments.h"
#include "host/x11/engine_host_window.h"

namespace {

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

// The write end of the pipe through which an ending signal reaches the loop.
int signalPipeWrite = -1;

void OnEndingSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(signalPipeWrite, &byte, 1);
  errno = saved;
}

// SIGTERM (logout, kill), SIGINT and SIGHUP end the loop as closing the window does, so the
// application shuts down as usual and its last settings write reaches the disk. The handler is
// reset once used: a second signal ends a stuck shutdown the hard way. Returns the read end.
int CatchEndingSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  signalPipeWrite = fds[1];
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  return fds[0];
}

// A failed request (a window gone in the meantime, a focus the server refuses) is no reason
// to end the program, which is what Xlib's own handler does.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The X server went away. Xlib's own handlers would end the process from inside the failing
// call, before the application could write its settings. Instead the loop ends as if the window
// were closed, the application shuts down as usual, and the program exits with 1.
engine::x11::RunLoop* runningLoop = nullptr;
bool displayLost = false;
int QuietIOError(Display*) { return 0; }
void OnDisplayLost(Display*, void*) {
  displayLost = true;
  if (runningLoop) runningLoop->quit();
}

}  // namespace

int main(int argc, char** argv) {
  // The input method and text conversions follow the user's character set.
  std::setlocale(LC_CTYPE, "");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(IgnoreXError);
  XSetIOErrorHandler(QuietIOError);
  XSetIOErrorExitHandler(display, OnDisplayLost, nullptr);

  engine::EngineProject project =
      engine::EngineProject::fromFolder("data").resolvedAgainst(ExecutableFolder());
  project.entryArguments = ArgumentsUtf8(argc, argv);

  int exitCode = 0;
  {
    engine::x11::RunLoop loop(display);
    runningLoop = &loop;
    const int signalRead = CatchEndingSignals();
    if (signalRead >= 0) loop.addWatch(signalRead, [&loop] { loop.quit(); });
    EngineHostWindow window(display, loop, project);
    if (!window.Open("ostrel", {10, 10}, {1280, 720})) {
      exitCode = 1;
    } else {
      window.SetExitOnClose(true);
      loop.run([&window](XEvent& event) { window.Dispatch(event); });
    }
    runningLoop = nullptr;
  }
  if (displayLost) {
    std::fprintf(stderr, "ostrel: the connection to the X server was lost\n");
    // Closing would only talk to the dead connection again.
    return 1;
  }
  XCloseDisplay(display);
  return exitCode;
}
