// Draws the application icon with the engine's renderer: the maker's logo mark at the sizes of
// the Windows icon group, written as one .ico, plus the 256-pixel image as a PNG for the Linux
// side. Usage: ostrel_icon_tool ICO PNG
#include <cstdio>
#include <vector>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "host/icon/ico_file.h"
#include "host/icon/logo_mark.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICO PNG\n", argv[0]);
    return 2;
  }
  const std::vector<engine::Image> images =
      ostrel_icon::DrawApplicationIcon({16, 24, 32, 48, 64, 128, 256});
  const std::string ico = ostrel_icon::EncodeIco(images);
  std::FILE* file = engine::openFile(argv[1], "wb");
  const bool written = file && std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
  if (file) std::fclose(file);
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  if (!engine::writePng(argv[2], images.back())) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
