/*
 * Asks Windows for the user's default locale name and returns it as UTF-8, or nothing if the call
 * fails.
 */
#include "core/src/platform/system_locale.h"

#include <windows.h>

#include "core/src/platform/win32/wide_string.h"

namespace korvel::platform {

std::optional<std::string> systemLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) return std::nullopt;  // the length counts the terminator
  // For "en-US" the length is 6, so 5 characters are converted.
  return toUtf8(std::wstring_view(name, static_cast<size_t>(length - 1)));
}

}  // namespace korvel::platform
