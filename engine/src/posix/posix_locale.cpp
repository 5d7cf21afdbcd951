#include "engine/src/posix/posix_locale.h"

#include <cstdlib>

namespace engine::posix {

std::string localeTagFromPosix(const std::string& name) {
  std::string tag = name.substr(0, name.find_first_of(".@"));
  if (tag == "C" || tag == "POSIX") return {};
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::string systemLocaleTag() {
  // The first variable that is set and not empty decides, as for the C library's messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return localeTagFromPosix(value);
  }
  return {};
}

}  // namespace engine::posix
