#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace engine {

// fopen for a UTF-8 path. On Windows the narrow functions take the ANSI code page, so the path
// goes through the wide ones there.
std::FILE* openFile(const std::string& utf8Path, const char* mode);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& utf8Path);

// The folder of the running executable, UTF-8, without a trailing separator.
std::string executableDirectory();

}  // namespace engine
