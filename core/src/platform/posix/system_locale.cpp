#include "core/src/platform/system_locale.h"

#include "core/src/platform/environment.h"

namespace korvel::platform {

std::optional<std::string> systemLocaleName() {
  // The order in which the C library picks the locale of messages; an empty one does not count.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = environmentVariable(name); value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace korvel::platform
