#pragma once

#include <string>
#include <vector>

// The command-line arguments after the program path, as UTF-8. Linux hands them over as bytes;
// one that is not valid UTF-8 arrives as an empty text, as an unconvertible one does on Windows.
std::vector<std::string> ArgumentsUtf8(int argc, const char* const* argv);

bool IsValidUtf8(const std::string& text);
