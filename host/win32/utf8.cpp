/*
 * Turns the UTF-16 command line into UTF-8 arguments: the system splits it, and each piece is then
 * measured and converted on its own.
 */
#include "host/win32/utf8.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

std::string ToUtf8(const wchar_t* text) {
  if (!text) return {};
  const int measured =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  // The measure includes the terminating zero.
  if (measured <= 1) return {};
  // For "é" the measure is 3, two bytes and the zero, so the string gets 2.
  std::string utf8(static_cast<size_t>(measured - 1), '\0');
  const int converted =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)),
                          utf8.data(), measured - 1, nullptr, nullptr);
  if (converted == 0) return {};
  return utf8;
}

std::vector<std::string> SplitCommandLineUtf8(const wchar_t* commandLine) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(commandLine, &count);
  if (!argv) return {};
  std::vector<std::string> arguments;
  // Starts past the program path; an argument that does not convert stays as an empty entry, so
  // later ones keep their positions.
  for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(argv[i]));
  LocalFree(argv);
  return arguments;
}

std::vector<std::string> CommandLineArgumentsUtf8() {
  return SplitCommandLineUtf8(GetCommandLineW());
}
