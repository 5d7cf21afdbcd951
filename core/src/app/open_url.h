#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvel {

// How an opening ended: no value when the system took the address, otherwise the error message.
using OpenUrlDone = std::function<void(const std::optional<std::string>& error)>;

// Hands the absolute address `url` to the system, which opens it with the user's default browser,
// and returns without waiting for the browser.
//
// `done` is called exactly once with the outcome. On Windows the system call is made in place, so
// `done` runs before openUrl returns. On Linux the outcome is known only when xdg-open exits, so
// `done` runs later on a short-lived helper thread: post to the UI thread from it if needed.
// Without `done`, a failure is an unhandled error and goes to standard error.
void openUrl(std::string url, OpenUrlDone done = {});

namespace open_url_detail {

// "<program> failed for "<url>" (<detail>)", the one form of every opening failure.
std::string failureMessage(const char* program, const std::string& url, const std::string& detail);

// Delivers the outcome to `done`, or reports an unhandled failure on standard error.
void complete(const OpenUrlDone& done, const std::optional<std::string>& error);

}  // namespace open_url_detail

}  // namespace korvel
