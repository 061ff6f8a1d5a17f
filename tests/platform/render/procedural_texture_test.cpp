#include "platform/render/procedural_texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::MakeProceduralTexture;
using engine::TextureImage;

float Luma(const TextureImage& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.size + x) * 4;
  return (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / (3.0f * 255.0f);
}

// The mean brightness step between columns x and x + 1 (wrapping), over all rows.
float ColumnStep(const TextureImage& image, int x) {
  float sum = 0.0f;
  for (int y = 0; y < image.size; ++y)
    sum += std::abs(Luma(image, x, y) - Luma(image, (x + 1) % image.size, y));
  return sum / image.size;
}

float RowStep(const TextureImage& image, int y) {
  float sum = 0.0f;
  for (int x = 0; x < image.size; ++x)
    sum += std::abs(Luma(image, x, y) - Luma(image, x, (y + 1) % image.size));
  return sum / image.size;
}

class ProceduralTextureTest : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ProceduralTextureTest, IsAnOpaqueLightPatternThatTilesWithoutASeam) {
  const TextureImage image = MakeProceduralTexture(GetParam(), 64);
  ASSERT_EQ(image.size, 64);
  ASSERT_EQ(image.rgba.size(), 64u * 64u * 4u);
  float sum = 0.0f, squares = 0.0f;
  for (int y = 0; y < image.size; ++y) {
    for (int x = 0; x < image.size; ++x) {
      EXPECT_EQ(image.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3], 255);
      const float l = Luma(image, x, y);
      sum += l;
      squares += l * l;
    }
  }
  const float n = 64.0f * 64.0f, mean = sum / n;
  const float spread = std::sqrt(std::max(0.0f, squares / n - mean * mean));
  // Light, so the renderer's colour still reads as itself, yet a pattern and not a fill.
  EXPECT_GT(mean, 0.6f);
  EXPECT_LE(mean, 1.0f);
  EXPECT_GT(spread, 0.02f);
  // The step across the wrap is like the steps inside: no edge where copies meet.
  float inside = 0.0f, insideRows = 0.0f;
  for (int i = 0; i < image.size - 1; ++i) {
    inside += ColumnStep(image, i);
    insideRows += RowStep(image, i);
  }
  inside /= image.size - 1;
  insideRows /= image.size - 1;
  EXPECT_LT(ColumnStep(image, image.size - 1), 2.0f * inside + 0.01f);
  EXPECT_LT(RowStep(image, image.size - 1), 2.0f * insideRows + 0.01f);
}

TEST_P(ProceduralTextureTest, SameNameAndSizeGiveTheSamePixels) {
  EXPECT_EQ(MakeProceduralTexture(GetParam(), 32).rgba, MakeProceduralTexture(GetParam(), 32).rgba);
}

INSTANTIATE_TEST_SUITE_P(EveryTexture, ProceduralTextureTest,
                         ::testing::ValuesIn(engine::kProceduralTextures),
                         [](const auto& info) { return std::string(info.param); });

TEST(ProceduralTextures, EachKindLooksDifferent) {
  for (std::size_t a = 0; a < engine::kProceduralTextures.size(); ++a) {
    for (std::size_t b = a + 1; b < engine::kProceduralTextures.size(); ++b) {
      EXPECT_NE(MakeProceduralTexture(engine::kProceduralTextures[a]).rgba,
                MakeProceduralTexture(engine::kProceduralTextures[b]).rgba)
          << engine::kProceduralTextures[a] << " and " << engine::kProceduralTextures[b];
    }
  }
}

TEST(ProceduralTextures, UnknownNamesAndSizesGiveAnEmptyImage) {
  struct Case {
    std::string_view name;
    int size;
    bool made;
  };
  const Case cases[] = {
      {"grass", 4, true},   {"grass", 1024, true}, {"wood", 128, true},    {"", 64, false},
      {"Grass", 64, false}, {"marble", 64, false}, {"grass", 0, false},    {"grass", -64, false},
      {"grass", 2, false},  {"grass", 48, false},  {"grass", 2048, false},
  };
  for (const Case& c : cases) {
    const TextureImage image = MakeProceduralTexture(c.name, c.size);
    EXPECT_EQ(image.size, c.made ? c.size : 0) << c.name << " " << c.size;
    EXPECT_EQ(image.rgba.size(), c.made ? static_cast<std::size_t>(c.size) * c.size * 4 : 0u)
        << c.name << " " << c.size;
  }
}

// The mipmaps are made on the CPU: each pixel the rounded mean of the two by two it covers, each
// channel apart, and a chain that ends in one pixel.
TEST(HalfTexture, EachPixelIsTheRoundedMeanOfTheFourItCovers) {
  struct Case {
    const char* what;
    std::array<std::uint8_t, 4> corners;  // one channel of the two by two, row by row
    std::uint8_t mean;
  };
  const Case cases[] = {
      {"all alike", {200, 200, 200, 200}, 200},
      {"black and white", {0, 255, 255, 0}, 128},
      {"a half rounds up", {0, 0, 1, 1}, 1},
      {"a quarter rounds down", {0, 0, 0, 1}, 0},
      {"three quarters round up", {0, 1, 1, 1}, 1},
      {"white stays white", {255, 255, 255, 255}, 255},
  };
  for (const Case& c : cases) {
    // A 4x4 image: the case in the red and blue of the top-left two by two, green 50 and alpha
    // 255 there, so that a channel mixed with another shows; the rest a fill of 7.
    TextureImage image{4, std::vector<std::uint8_t>(4 * 4 * 4, 7)};
    const int corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
      std::uint8_t* pixel = &image.rgba[(corner[k][1] * 4 + corner[k][0]) * 4];
      pixel[0] = pixel[2] = c.corners[k];
      pixel[1] = 50;
      pixel[3] = 255;
    }
    const TextureImage half = engine::HalfTexture(image);
    ASSERT_EQ(half.size, 2) << c.what;
    ASSERT_EQ(half.rgba.size(), 2u * 2u * 4u) << c.what;
    EXPECT_EQ(half.rgba[0], c.mean) << c.what;
    EXPECT_EQ(half.rgba[1], 50) << c.what;
    EXPECT_EQ(half.rgba[2], c.mean) << c.what;
    EXPECT_EQ(half.rgba[3], 255) << c.what;
    for (std::size_t i = 4; i < half.rgba.size(); ++i) EXPECT_EQ(half.rgba[i], 7) << c.what << i;
  }
}

TEST(HalfTexture, AGameTextureHalvesDownToOnePixelOfItsMeanColour) {
  TextureImage level = MakeProceduralTexture("wood", 64);
  double sum = 0.0;
  for (std::size_t i = 0; i < level.rgba.size(); i += 4) sum += level.rgba[i];
  const double mean = sum / (64.0 * 64.0);
  int levels = 1;
  while (level.size > 1) {
    const TextureImage half = engine::HalfTexture(level);
    ASSERT_EQ(half.size, level.size / 2);
    ASSERT_EQ(half.rgba.size(), static_cast<std::size_t>(half.size) * half.size * 4);
    level = half;
    ++levels;
  }
  EXPECT_EQ(levels, 7);                   // 64, 32, 16, 8, 4, 2, 1
  EXPECT_NEAR(level.rgba[0], mean, 3.0);  // six roundings of at most a half each
  EXPECT_EQ(level.rgba[3], 255);
  EXPECT_EQ(engine::HalfTexture(level).rgba, level.rgba);  // one pixel stays itself
}

TEST(HalfTexture, AnEmptyOrOddImageGivesNothing) {
  EXPECT_EQ(engine::HalfTexture(TextureImage{}).size, 0);
  EXPECT_EQ(engine::HalfTexture(TextureImage{3, std::vector<std::uint8_t>(3 * 3 * 4, 1)}).size, 0);
  EXPECT_EQ(engine::HalfTexture(TextureImage{4, std::vector<std::uint8_t>(10, 1)}).size, 0);
}

}  // namespace
