#pragma once

#include <string>

namespace engine::win32 {

// The engine's diagnostic output (the application's included): standard output and standard
// error of the process, found again after the host gave the process a new console.
class OutputStreams {
 public:
  // Stream 1 is standard output, 2 standard error; other numbers write nothing.
  static void write(int stream, const std::string& text);
  // Looks the standard handles up again.
  static void resync();
};

}  // namespace engine::win32
