#include "engine/src/win32/win32_output.h"

#include <windows.h>

#include <io.h>
#include <cstdio>

#include "engine/src/base/win32/wide.h"

namespace engine::win32 {

namespace {

struct Handles {
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  bool known = false;
};

Handles& handles() {
  static Handles h;
  return h;
}

// The system's standard handle, or the C runtime's when the system has none (a stream the
// runtime reopened onto a console device).
HANDLE Find(DWORD which, FILE* stream) {
  HANDLE handle = GetStdHandle(which);
  if (handle && handle != INVALID_HANDLE_VALUE) return handle;
  const intptr_t runtime = _get_osfhandle(_fileno(stream));
  if (runtime == -1 || runtime == -2) return nullptr;
  return reinterpret_cast<HANDLE>(runtime);
}

}  // namespace

void OutputStreams::resync() {
  fflush(stdout);
  fflush(stderr);
  auto& h = handles();
  h.output = Find(STD_OUTPUT_HANDLE, stdout);
  h.error = Find(STD_ERROR_HANDLE, stderr);
  h.known = true;
}

void OutputStreams::write(int stream, const std::string& text) {
  if (stream != 1 && stream != 2) return;
  if (!handles().known) resync();
  const HANDLE target = stream == 1 ? handles().output : handles().error;
  if (!target || text.empty()) return;
  DWORD written = 0;
  // A console takes its own code page for bytes, seldom UTF-8: it gets the text as UTF-16.
  DWORD mode = 0;
  if (GetConsoleMode(target, &mode)) {
    const std::wstring wide = toWide(text);
    WriteConsoleW(target, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteFile(target, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace engine::win32
