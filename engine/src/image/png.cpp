/*
 * Converts between framebuffer pixels, straight-alpha images and PNG files, with stb doing the
 * coding. stb's own file access is compiled out, so encoded bytes reach the disk through
 * writeToFile() and come in through readFile().
 */
#include "engine/src/image/png.h"

#include <cstdio>
#include <memory>

#include "engine/src/base/file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

namespace {

void writeToFile(void* context, void* data, int size) {
  auto* file = static_cast<std::FILE*>(context);
  std::fwrite(data, 1, static_cast<size_t>(size), file);
}

}  // namespace

Image imageOf(const Framebuffer& fb) {
  Image image{fb.width(), fb.height(), {}};
  image.pixels.reserve(fb.pixels().size());
  // Red 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128.
  for (uint32_t p : fb.pixels()) image.pixels.push_back(unpremultiply(p));
  return image;
}

bool writePng(const std::string& utf8Path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  // stb reads the vector as raw bytes, 4 to a pixel and width * 4 to a row.
  static_assert(sizeof(Color) == 4);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFile(utf8Path, "wb"), &std::fclose);
  if (!file) return false;
  int ok = stbi_write_png_to_func(&writeToFile, file.get(), image.width, image.height, 4,
                                  image.pixels.data(), image.width * 4);
  // stb cannot see a failed write, as the callback returns nothing; flushing pushes buffered bytes
  // out before the error flag is read.
  return ok != 0 && std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

std::optional<Image> readPng(const std::string& utf8Path) {
  std::optional<std::string> bytes = readFile(utf8Path);
  if (!bytes) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which the i * 4 stride below relies on.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                        static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  Image image{w, h, std::vector<Color>(static_cast<size_t>(w) * h)};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const stbi_uc* p = data + i * 4;
    image.pixels[i] = Color::rgba(p[0], p[1], p[2], p[3]);
  }
  stbi_image_free(data);
  return image;
}

}  // namespace engine
