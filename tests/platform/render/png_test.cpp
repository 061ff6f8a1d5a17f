/*
 * Checks WritePng and ReadPng against each other through real files in a temporary folder.
 * Patterned pictures are written, read back and compared byte by byte, while a flat one is only
 * measured on disk. WritePng answers with an empty string on success and a reason on failure;
 * ReadPng's result tests false when there is no picture.
 */
#include "platform/render/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path because TearDown removes the whole folder, which must
    // not hold another test's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("png_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

// Bytes run 0, 31, 62 up to 248, then 28, as 279 wraps at 251. They repeat only after 251 bytes,
// so no two rows of a 37 by 11 picture are alike and a flipped row shows.
engine::PngPixels Pattern(int width, int height, int channels) {
  engine::PngPixels p{width, height, channels, {}};
  p.data.resize(static_cast<std::size_t>(width) * height * channels);
  for (std::size_t i = 0; i < p.data.size(); ++i)
    p.data[i] = static_cast<std::uint8_t>(i * 31 % 251);
  return p;
}

// What is written reads back pixel for pixel, in either row order and channel count.
TEST_F(PngTest, EveryPixelReadsBackInEitherRowOrder) {
  for (int channels : {3, 4}) {
    for (bool bottomUp : {false, true}) {
      const engine::PngPixels written = Pattern(37, 11, channels);
      const auto path = folder_ / "p.png";
      ASSERT_EQ(engine::WritePng(path, written, bottomUp), "");
      const auto read = engine::ReadPng(path);
      ASSERT_TRUE(read) << channels << " " << bottomUp;
      ASSERT_EQ(read->width, 37);
      ASSERT_EQ(read->height, 11);
      for (int y = 0; y < 11; ++y) {
        // Bottom-up data starts with the lowest row, so row 0 read back is compared with written
        // row 10.
        const int from = bottomUp ? 10 - y : y;
        for (int x = 0; x < 37; ++x) {
          for (int c = 0; c < 4; ++c) {
            const std::size_t in = (static_cast<std::size_t>(from) * 37 + x) * channels + c;
            // Four channels come back even when three were written, with alpha 255. For that
            // fourth channel the index lies beyond the written pixel, so it is not used.
            const std::uint8_t expected = c < channels ? written.data[in] : 255;
            ASSERT_EQ(read->data[(static_cast<std::size_t>(y) * 37 + x) * 4 + c], expected)
                << "channels " << channels << " bottomUp " << bottomUp << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// A capture of a game screen is mostly flat colour: it must come out far smaller than its
// pixels (a frame at 540x960 is 2 MB of RGBA).
TEST_F(PngTest, AFlatPictureIsCompressed) {
  engine::PngPixels flat{540, 960, 4, std::vector<std::uint8_t>(540 * 960 * 4, 200)};
  const auto path = folder_ / "flat.png";
  ASSERT_EQ(engine::WritePng(path, flat), "");
  EXPECT_LT(std::filesystem::file_size(path), 50'000u);
}

TEST_F(PngTest, APictureThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
  EXPECT_NE(engine::WritePng(folder_ / "none" / "p.png", Pattern(4, 4, 4)), "");
  EXPECT_NE(engine::WritePng(folder_ / "empty.png", engine::PngPixels{}), "");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "empty.png"));
  engine::PngPixels short_ = Pattern(4, 4, 4);
  short_.data.resize(10);
  EXPECT_NE(engine::WritePng(folder_ / "short.png", short_), "");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // ReadPng opens it.
  std::ofstream(folder_ / "bad.png") << "not a picture";
  EXPECT_FALSE(engine::ReadPng(folder_ / "bad.png"));
  EXPECT_FALSE(engine::ReadPng(folder_ / "missing.png"));
}

}  // namespace
