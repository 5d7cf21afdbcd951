#include "core/src/platform/installer_language.h"

namespace korvel::platform {

// No installer records a language on Linux.
std::optional<std::string> _readRegistryValue(RegistryRoot, const std::string&) {
  return std::nullopt;
}

}  // namespace korvel::platform
