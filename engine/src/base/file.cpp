/*
 * Reads a whole file into a string, in blocks of up to 16384 bytes.
 */
#include "engine/src/base/file.h"

#include <memory>

namespace engine {

std::optional<std::string> readFile(const std::string& utf8Path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(openFile(utf8Path, "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::string out;
  char buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) out.append(buffer, n);
  // fread returns 0 at the end and on an error alike; without this check a partly read file would
  // pass for a whole one.
  if (std::ferror(f.get())) return std::nullopt;
  return out;
}

}  // namespace engine
