#include "core/src/app/open_url.h"

#include <cstdio>

namespace korvel::open_url_detail {

std::string failureMessage(const char* program, const std::string& url, const std::string& detail) {
  return std::string(program) + " failed for \"" + url + "\" (" + detail + ")";
}

void complete(const OpenUrlDone& done, const std::optional<std::string>& error) {
  if (done) {
    done(error);
  } else if (error) {
    // Nobody waits on an opening: the diagnostic output is the only place a failure can show.
    std::fprintf(stderr, "Unhandled error: %s\n", error->c_str());
    std::fflush(stderr);
  }
}

}  // namespace korvel::open_url_detail
