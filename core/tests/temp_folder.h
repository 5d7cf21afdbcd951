/*
 * Gives a test its own scratch directory for as long as an object lives, along with helpers that
 * read and write whole files byte for byte.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace korvel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    _path = std::filesystem::temp_directory_path() /
            ("dapplet-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal, such as a file still open on Windows, from
    // throwing, since an exception leaving a destructor ends the process.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return _path; }
  std::string str() const { return text(_path); }
  std::string operator/(const std::string& name) const { return text(_path / name); }

  static std::string text(const std::filesystem::path& p) {
    // In C++20 u8string() yields char8_t, so the UTF-8 bytes are copied into a plain string;
    // string() would use the narrow code page on Windows.
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
  }

 private:
  std::filesystem::path _path;
};

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace korvel::testing
