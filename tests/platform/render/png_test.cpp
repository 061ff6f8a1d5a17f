#include "platform/render/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The pixel rows back from the stored deflate blocks of the IDAT chunk, filter bytes dropped.
std::vector<std::uint8_t> StoredPixels(const std::vector<std::uint8_t>& png, int width) {
  std::size_t at = 8;
  std::vector<std::uint8_t> zlib;
  while (at < png.size()) {
    const std::uint32_t length = Read32(png, at);
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
      zlib.insert(zlib.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  std::vector<std::uint8_t> raw;
  for (std::size_t p = 2; p + 5 <= zlib.size() - 4;) {
    const bool last = zlib[p] & 1;
    const std::size_t n = zlib[p + 1] | (zlib[p + 2] << 8);
    EXPECT_EQ(n ^ 0xFFFF, static_cast<std::size_t>(zlib[p + 3] | (zlib[p + 4] << 8)));
    raw.insert(raw.end(), zlib.begin() + p + 5, zlib.begin() + p + 5 + n);
    p += 5 + n;
    if (last) break;
  }
  std::vector<std::uint8_t> pixels;
  const std::size_t stride = static_cast<std::size_t>(width) * 4 + 1;
  for (std::size_t row = 0; row * stride < raw.size(); ++row) {
    EXPECT_EQ(raw[row * stride], 0);
    pixels.insert(pixels.end(), raw.begin() + row * stride + 1, raw.begin() + (row + 1) * stride);
  }
  return pixels;
}

TEST(Png, HasTheSignatureAndTheSizeInItsHeader) {
  const std::vector<std::uint8_t> png = engine::EncodePng(3, 2, std::vector<std::uint8_t>(24, 7));
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  EXPECT_EQ(Read32(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(Read32(png, 16), 3u);
  EXPECT_EQ(Read32(png, 20), 2u);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // RGBA
  // The CRC of "IHDR" and this header, as zlib's crc32 computes it.
  EXPECT_EQ(Read32(png, 29), 0x9D74661Au);
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

TEST(Png, KeepsEveryPixelAcrossSeveralStoredBlocks) {
  const int width = 200, height = 120;  // 96 kB of rows: two deflate blocks
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 31 % 251);
  EXPECT_EQ(StoredPixels(engine::EncodePng(width, height, rgba), width), rgba);
}

}  // namespace
