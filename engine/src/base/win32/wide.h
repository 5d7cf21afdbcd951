#pragma once

#include <string>

namespace engine {

// UTF-8 <-> UTF-16 for the wide Windows functions.
std::wstring toWide(const std::string& utf8);
std::string fromWide(const std::wstring& wide);

}  // namespace engine
