#pragma once

#include <string>

namespace engine::posix {

// A POSIX locale name ("de_DE.UTF-8@euro") as a BCP 47 tag ("de-DE"); empty for "C", "POSIX"
// and names that say nothing.
std::string localeTagFromPosix(const std::string& name);

// The user's locale from LC_ALL, then LC_MESSAGES, then LANG, as a BCP 47 tag.
std::string systemLocaleTag();

}  // namespace engine::posix
