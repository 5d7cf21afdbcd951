// Draws the application icon with the engine's renderer: the maker's logo mark at the sizes of
// the Windows icon group, written as one .ico, plus the 256-pixel image as a PNG, and for the
// Linux window a C++ source holding the same images as the X icon property wants them.
// Usage: ostrel_icon_tool ICO PNG [CPP]
#include <cstdio>
#include <string>
#include <vector>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "host/icon/ico_file.h"
#include "host/icon/logo_mark.h"

namespace {

bool writeFile(const char* path, const std::string& bytes) {
  std::FILE* file = engine::openFile(path, "wb");
  bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file && std::fclose(file) != 0) written = false;
  if (!written) std::fprintf(stderr, "cannot write %s\n", path);
  return written;
}

// The window icon property's layout: width, height, then that many ARGB pixels, straight
// alpha, for each image in turn.
std::string windowIconSource(const std::vector<engine::Image>& images) {
  std::string out =
      "// Drawn by ostrel_icon_tool at build time; the X window icon property's values.\n"
      "#include \"host/icon/window_icon.h\"\n\n"
      "namespace ostrel_icon {\n\n"
      "const std::uint32_t kWindowIcon[] = {\n";
  std::size_t count = 0;
  char value[16];
  auto add = [&](std::uint32_t v) {
    std::snprintf(value, sizeof value, "0x%08X,", v);
    out += value;
    out += ++count % 8 == 0 ? "\n" : " ";
  };
  for (const engine::Image& image : images) {
    add(static_cast<std::uint32_t>(image.width));
    add(static_cast<std::uint32_t>(image.height));
    for (const engine::Color& c : image.pixels) {
      add(static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
          static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
  }
  out += "};\n\nconst std::size_t kWindowIconLength = " + std::to_string(count) +
         ";\n\n}  // namespace ostrel_icon\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s ICO PNG [CPP]\n", argv[0]);
    return 2;
  }
  const std::vector<engine::Image> images =
      ostrel_icon::DrawApplicationIcon({16, 24, 32, 48, 64, 128, 256});
  if (!writeFile(argv[1], ostrel_icon::EncodeIco(images))) return 1;
  if (!engine::writePng(argv[2], images.back())) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 4 && !writeFile(argv[3], windowIconSource(images))) return 1;
  return 0;
}
