#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

namespace engine {

namespace {

constexpr float kTau = 6.28318531f;

float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Smooth value noise from 0 to 1 on a lattice that repeats every period cells in x and in y,
// so a texture made of it has no seam where it repeats.
float Noise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  auto at = [&](int dx, int dy) {
    return Hash(Wrap(x0 + dx, periodX), Wrap(y0 + dy, periodY), seed);
  };
  const float top = glm::mix(at(0, 0), at(1, 0), sx);
  const float bottom = glm::mix(at(0, 1), at(1, 1), sx);
  return glm::mix(top, bottom, sy);
}

// Octaves of noise over texture coordinates u, v in [0, 1): from period cells to finer ones.
float Fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    const int p = period << o;
    sum += amplitude * Noise(u * p, v * p, p, p, seed + static_cast<std::uint32_t>(o));
    total += amplitude;
    amplitude *= 0.5f;
  }
  return sum / total;
}

// Distance in pixels from (x, y) to the nearest pebble: one at a random point of each cell of
// cell x cell pixels, the grid wrapping round the texture.
float PebbleDistance(int x, int y, int size, int cell) {
  const int cells = std::max(1, size / cell);
  const int cx = x / cell, cy = y / cell;
  float best = 1e9f;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = cx + dx, ny = cy + dy;
      const int wx = Wrap(nx, cells), wy = Wrap(ny, cells);
      const float px = (static_cast<float>(nx) + Hash(wx, wy, 91u)) * cell;
      const float py = (static_cast<float>(ny) + Hash(wx, wy, 92u)) * cell;
      best = std::min(best, std::hypot(px - (x + 0.5f), py - (y + 0.5f)));
    }
  }
  return best;
}

using Shader = std::function<glm::vec3(int x, int y, float u, float v, int size)>;

glm::vec3 Grass(int, int, float u, float v, int) {
  const float patches = Fbm(u, v, 4, 3, 11u);
  // Tufts: fine noise, the same every way, as the ground is seen from above along any axis.
  const float blades = Noise(u * 16.0f, v * 16.0f, 16, 16, 12u);
  const float value = 0.66f + 0.16f * patches + 0.18f * blades;
  return {value * (0.92f + 0.1f * patches), value, value * 0.84f};
}

glm::vec3 Dirt(int x, int y, float u, float v, int size) {
  float value = 0.70f + 0.22f * Fbm(u, v, 4, 4, 21u);
  const int cell = std::max(2, size / 8);
  const float pebble = PebbleDistance(x, y, size, cell);
  const float radius = 0.18f * cell;
  if (pebble < radius) value += Hash(x / cell, y / cell, 23u) < 0.5f ? 0.16f : -0.14f;
  return {value, value * 0.95f, value * 0.87f};
}

// The grain runs along v: up a trunk, along a plank.
glm::vec3 Wood(int, int, float u, float v, int) {
  const float warp = Fbm(u, v, 2, 2, 31u);
  const float rings = 0.5f + 0.5f * std::sin(kTau * (6.0f * u + 1.5f * warp));
  const float streaks = Noise(u * 64.0f, v * 4.0f, 64, 4, 32u);
  const float value = 0.66f + 0.16f * rings + 0.16f * streaks;
  return {value, value * 0.9f, value * 0.8f};
}

glm::vec3 Water(int, int, float u, float v, int) {
  const float warp = Fbm(u, v, 2, 3, 41u);
  const float a = std::sin(kTau * (3.0f * u + 2.0f * v + warp));
  const float b = std::sin(kTau * (-2.0f * u + 3.0f * v + 0.7f * warp));
  const float ripple = 0.5f + 0.25f * (a + b);
  float value = 0.70f + 0.2f * ripple;
  if (ripple > 0.85f) value = 1.0f;  // glints on the crests
  return {value * 0.9f, value * 0.96f, value};
}

// Diamonds in a lattice of 4 x 4, rimmed, on a fine weave.
glm::vec3 Fabric(int x, int y, float u, float v, int) {
  const float du = u * 4.0f - std::floor(u * 4.0f) - 0.5f;
  const float dv = v * 4.0f - std::floor(v * 4.0f) - 0.5f;
  const float diamond = std::abs(du) + std::abs(dv);
  float value = 0.86f;
  if (diamond < 0.2f) {
    value = 1.0f;
  } else if (diamond < 0.28f) {
    value = 0.74f;
  } else if (diamond > 0.46f) {
    value = 0.95f;  // small dots where four diamonds meet
  }
  value += (x + y) % 2 == 0 ? 0.03f : -0.03f;
  return glm::vec3(value);
}

// Red and white bands across the diagonal, twice per repeat: a warning on a bar.
glm::vec3 Stripes(int, int, float u, float v, int) {
  const float band = std::fmod((u + v) * 2.0f, 1.0f);
  const float edge = std::clamp((std::abs(band - 0.5f) - 0.2f) * 40.0f, 0.0f, 1.0f);
  return glm::mix(glm::vec3(0.92f, 0.18f, 0.14f), glm::vec3(0.97f), edge);
}

Shader ShaderFor(std::string_view name) {
  if (name == "stripes") return Stripes;
  if (name == "grass") return Grass;
  if (name == "dirt") return Dirt;
  if (name == "wood") return Wood;
  if (name == "water") return Water;
  if (name == "fabric") return Fabric;
  return nullptr;
}

std::uint8_t Byte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TextureImage MakeProceduralTexture(std::string_view name, int size) {
  const Shader shader = ShaderFor(name);
  const bool powerOfTwo = size >= 4 && size <= 1024 && (size & (size - 1)) == 0;
  if (!shader || !powerOfTwo) return {};
  TextureImage image;
  image.size = size;
  image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  std::size_t i = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      const glm::vec3 c = shader(x, y, u, v, size);
      image.rgba[i++] = Byte(c.r);
      image.rgba[i++] = Byte(c.g);
      image.rgba[i++] = Byte(c.b);
      image.rgba[i++] = 255;
    }
  }
  return image;
}

TextureImage HalfTexture(const TextureImage& image) {
  if (image.size == 1) return image;
  TextureImage half;
  if (image.size <= 0 || image.size % 2 != 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.size) * image.size * 4)
    return half;
  half.size = image.size / 2;
  half.rgba.resize(static_cast<std::size_t>(half.size) * half.size * 4);
  const auto at = [&](int x, int y, int c) {
    return static_cast<int>(image.rgba[(static_cast<std::size_t>(y) * image.size + x) * 4 + c]);
  };
  std::size_t i = 0;
  for (int y = 0; y < half.size; ++y) {
    for (int x = 0; x < half.size; ++x) {
      for (int c = 0; c < 4; ++c) {
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                        at(2 * x + 1, 2 * y + 1, c);
        half.rgba[i++] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

}  // namespace engine
