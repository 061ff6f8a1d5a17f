#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A PNG file of 8-bit RGBA pixels, top row first, stored without compression (captures are
// rare and small enough).
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// Writes the file; returns "" or why it failed.
std::string WritePng(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& rgba);

}  // namespace engine
