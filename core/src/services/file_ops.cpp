#include "core/src/services/file_ops.h"

namespace korvel::file_ops {

// The same on every system: the platform's read, then its durable write.
Result copyFile(const std::string& from, const std::string& to) {
  ReadResult source = readFile(from);
  if (source.status != ReadStatus::kOk) return Result::failure(source.error);
  return writeFileDurably(to, source.bytes);
}

}  // namespace korvel::file_ops
