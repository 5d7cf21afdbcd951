#include "core/src/app/open_url.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace korvel {
namespace {

// The helper thread's code is in this library (app.so), which the engine unloads at exit, while
// the helper may still be waiting for xdg-open (which can take as long as the browser it starts
// runs): once a helper has started, the library stays loaded until the process ends. What the
// helper then posts goes through `ui`, which drops it once the engine is gone.
void keepThisLibraryLoaded() {
  static const bool kept = [] {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&keepThisLibraryLoaded), &self) == 0 || !self.dli_fname) {
      return false;
    }
    // Never closed: a reference that is never given back, on a library that is never unloaded.
    return dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  static_cast<void>(kept);
}

}  // namespace

toolkit::Completion openUrl(std::string url, std::shared_ptr<toolkit::TaskRunner> ui) {
  using open_url_detail::failureMessage;

  // Started directly, never through a shell, so the address cannot be read as shell syntax.
  // The browser it may start must not inherit our descriptors (the X connection, open files).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  char program[] = "xdg-open";
  char* argv[] = {program, url.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return toolkit::Completion::failure(
        failureMessage(program, url, "cannot start: " + std::generic_category().message(rc)));
  }

  // xdg-open exits once the browser has the address; reap it off the UI thread.
  keepThisLibraryLoaded();
  toolkit::Promise<> promise;
  toolkit::Completion completion = promise.future();
  std::thread([pid, url = std::move(url), ui = std::move(ui), promise = std::move(promise)] {
    int status = 0;
    pid_t waited = 0;
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    std::optional<std::string> error;
    if (waited < 0) {
      error =
          failureMessage("xdg-open", url, "cannot wait: " + std::generic_category().message(errno));
    } else if (WIFSIGNALED(status)) {
      error = failureMessage("xdg-open", url, "signal " + std::to_string(WTERMSIG(status)));
    } else if (WEXITSTATUS(status) != 0) {
      error = failureMessage("xdg-open", url, "code " + std::to_string(WEXITSTATUS(status)));
    }
    ui->post([promise, error]() mutable {
      if (error) {
        promise.fail(*error);
      } else {
        promise.succeed();
      }
    });
  }).detach();
  return completion;
}

}  // namespace korvel
