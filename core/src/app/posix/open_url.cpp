#include "core/src/app/open_url.h"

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
