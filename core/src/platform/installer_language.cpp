/*
 * Finds the language recorded at installation, asking the current user's root before the
 * machine-wide one.
 */
#include "core/src/platform/installer_language.h"

namespace korvel::platform {

std::optional<std::string> readInstallerLanguage(const std::string& id) {
  if (auto value = _readRegistryValue(RegistryRoot::currentUser, id)) return value;
  return _readRegistryValue(RegistryRoot::localMachine, id);
}

}  // namespace korvel::platform
