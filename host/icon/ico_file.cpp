/*
 * Packs images into the bytes of a Windows icon file, built up in memory. Every image is encoded
 * as a bitmap first, because the directory ahead of the bitmaps states the length and offset of
 * each. Directory entries and bitmaps both follow the input order, which is what keeps those
 * offsets right. Multi-byte numbers go through the two Put helpers, low byte first.
 */
#include "host/icon/ico_file.h"

#include <cstdint>

namespace ostrel_icon {

namespace {

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// BITMAPINFOHEADER, colour rows and mask rows, both bottom-up as bitmaps are.
std::string EncodeBitmap(const engine::Image& image) {
  const auto w = static_cast<uint32_t>(image.width);
  const auto h = static_cast<uint32_t>(image.height);
  // One bit per pixel, rounded up to whole 32-bit words: 24 pixels take 4 bytes, 48 take 8.
  const uint32_t maskStride = ((w + 31) / 32) * 4;
  std::string out;
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h * 2);  // colour and mask stacked, as icons declare it
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, w * h * 4 + maskStride * h);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const engine::Color c = image.at(x, y);
      out += static_cast<char>(c.b);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.r);
      out += static_cast<char>(c.a);
    }
  }
  for (int y = image.height - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1. Only fully transparent
      // pixels are masked.
      if (image.at(x, y).a == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out += row;
  }
  return out;
}

}  // namespace

std::string EncodeIco(const std::vector<engine::Image>& images) {
  std::vector<std::string> bitmaps;
  for (const auto& image : images) bitmaps.push_back(EncodeBitmap(image));
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  // The first bitmap starts right after the 6-byte header and the 16-byte entries: at 118 for
  // seven images.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // 256 does not fit the byte: 0 stands for it.
    out += static_cast<char>(images[i].width >= 256 ? 0 : images[i].width);
    out += static_cast<char>(images[i].height >= 256 ? 0 : images[i].height);
    out += '\0';  // no palette
    out += '\0';
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(bitmaps[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bitmaps[i].size());
  }
  for (const auto& b : bitmaps) out += b;
  return out;
}

}  // namespace ostrel_icon
