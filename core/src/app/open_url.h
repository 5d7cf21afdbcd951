#pragma once

#include <memory>
#include <string>

#include "toolkit/src/async/future.h"
#include "toolkit/src/async/task_runner.h"

namespace korvel {

// Hands the absolute address `url` to the system, which opens it with the user's default browser.
// Returns at once; the completion fails, with the reason, when the system did not take the
// address.
//
// On Windows the system call is made in place, so the completion is already done on return. On
// Linux the outcome is known only when xdg-open exits: a helper thread waits for it and delivers
// the outcome through `ui`, the UI thread's runner.
toolkit::Completion openUrl(std::string url, std::shared_ptr<toolkit::TaskRunner> ui);

// For callers that do not wait on an opening (the shell's links): a failure goes to standard error
// as an unhandled error, since no one else will see it.
void reportUnhandledFailure(const toolkit::Completion& completion);

namespace open_url_detail {

// "<program> failed for "<url>" (<detail>)", the one form of every opening failure.
std::string failureMessage(const char* program, const std::string& url, const std::string& detail);

}  // namespace open_url_detail

}  // namespace korvel
