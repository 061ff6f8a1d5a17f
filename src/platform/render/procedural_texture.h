#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// A square RGBA image, rows top to bottom, 4 bytes a pixel. Empty (size 0) when not made.
struct TextureImage {
  int size = 0;
  std::vector<std::uint8_t> rgba;
};

// The textures a mesh renderer may name. They are light and mostly grey, so that the
// renderer's colour tints them, and they tile seamlessly at their repeat.
inline constexpr std::array<std::string_view, 6> kProceduralTextures = {
    "grass", "dirt", "wood", "water", "fabric", "stripes"};

// Builds the named texture at size x size pixels; the same name and size always give the same
// pixels. An unknown name, or a size that is not a power of two from 4 to 1024 (the mipmaps
// halve it evenly), gives an empty image.
TextureImage MakeProceduralTexture(std::string_view name, int size = 64);

// The next smaller mipmap of an image whose size is even (each pixel the rounded mean of the
// two by two it covers), or of a one-pixel image itself; empty for an empty or odd image.
// Made here rather than by the GL: software GL compiles shaders of its own to make them.
TextureImage HalfTexture(const TextureImage& image);

}  // namespace engine
