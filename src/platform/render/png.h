#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// 8-bit pixels, three (RGB) or four (RGBA) channels, rows packed.
struct PngPixels {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> data;
};

// Writes pixels as a compressed PNG file (through libpng). bottomUp: the first row in memory
// is the picture's last, as GL reads a frame back. Returns "" or why it failed; a file that
// could not be finished is removed.
std::string WritePng(const std::filesystem::path& path, const PngPixels& pixels,
                     bool bottomUp = false);

// Reads a PNG file as RGBA, top row first; nothing when it cannot.
std::optional<PngPixels> ReadPng(const std::filesystem::path& path);

}  // namespace engine
