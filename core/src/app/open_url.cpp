/*
 * Holds the part of opening an address that needs no system call: the wording of a failure, and a
 * listener that prints a failed completion's message and ignores a success.
 */
#include "core/src/app/open_url.h"

#include <cstdio>

namespace korvel {

void reportUnhandledFailure(const toolkit::Completion& completion) {
  completion.then([](const toolkit::Completion::Outcome& outcome) {
    if (const auto* error = std::get_if<toolkit::AsyncError>(&outcome)) {
      std::fprintf(stderr, "Unhandled error: %s\n", error->message.c_str());
      std::fflush(stderr);
    }
  });
}

namespace open_url_detail {

std::string failureMessage(const char* program, const std::string& url, const std::string& detail) {
  return std::string(program) + " failed for \"" + url + "\" (" + detail + ")";
}

}  // namespace open_url_detail
}  // namespace korvel
