#pragma once

#include <optional>
#include <string>

namespace korvel::platform {

// The two registry roots that the installer may have written to.
enum class RegistryRoot { currentUser, localMachine };

// The language that the installer recorded for the tool `id` (the string value
// "InstallerLanguage" of Software\Korvel\<id>), trimmed; possibly empty. Looked for under the
// current user first; a value found there, even an empty one, ends the search. Nothing when
// neither root has it, or where there is no such record (Linux).
std::optional<std::string> readInstallerLanguage(const std::string& id);

// One read of that value under `root`. Every failure is nothing, never an error.
std::optional<std::string> _readRegistryValue(RegistryRoot root, const std::string& id);

}  // namespace korvel::platform
