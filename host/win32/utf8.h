#pragma once

#include <string>
#include <vector>

// Wide-text conversions of the host's process entry.

// UTF-16 to UTF-8. Nothing, a text that does not convert (an unpaired surrogate), or a failed
// conversion all give the empty text: an argument the application cannot read arrives empty.
std::string ToUtf8(const wchar_t* text);

// The arguments of `commandLine` after the program path, split by the system's rules, as UTF-8.
std::vector<std::string> SplitCommandLineUtf8(const wchar_t* commandLine);

// The process's own arguments, without the program path.
std::vector<std::string> CommandLineArgumentsUtf8();
