/*
 * Follows a screenshot from a right click to a file: the component asks the application for a
 * capture under a numbered name, and the application hands the full path and a scale to the
 * capture handler. An empty string from the handler counts as success, other text as an error to
 * log. The fixture's handler writes a tiny picture and keeps the scale; tests take away the
 * handler or the folder to see that play goes on. The last test calls the application directly,
 * without a scene.
 */
#include "frontend/taking_screen_shots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/render/png.h"
#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

// The game scene with a screenshot folder of its own and, unless a test says otherwise, a
// screen that writes a small picture whenever it is captured.
class TakingScreenShotsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The folder carries the running test's name, so that tests run side by side do not share
    // files; it is removed first in case a run that broke off left it behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("screenshots_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    runtime_->app().SetScreenshotFolder(folder_ / "shots");
    runtime_->app().SetCaptureHandler([this](const std::filesystem::path& path, float scale) {
      scales_.push_back(scale);
      // Two by two pixels of three channels need 12 bytes, here all of value 90.
      return engine::WritePng(path, {2, 2, 3, std::vector<std::uint8_t>(12, 90)});
    });
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    GameSceneTest::TearDown();
  }
  std::vector<std::string> ScreenshotPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : sink_.OfKind("screenshot")) paths.push_back(r["path"]);
    return paths;
  }
  std::string Shot(int n) const {
    return (folder_ / "shots" / ("level ScreenShot" + std::to_string(n) + ".png")).string();
  }

  std::filesystem::path folder_;
  std::vector<float> scales_;
};

TEST_F(TakingScreenShotsTest, TwoClicksInTwoFramesWriteTwoFilesNumberedInTurn) {
  PlayScript("frames 2\nclick right\nframes 1\nclick right\nframes 1\nframes 3\n");
  EXPECT_EQ(ScreenshotPaths(), (std::vector<std::string>{Shot(0), Shot(1)}));
  EXPECT_EQ(scales_, (std::vector<float>{6.0f, 6.0f})) << "six times the screen";
  for (int n : {0, 1}) EXPECT_TRUE(engine::ReadPng(Shot(n))) << Shot(n);
  // Counting the files as well shows that the idle frames after the second click wrote nothing
  // more.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "shots"), {}), 2);
  // Each capture logs the count that follows it.
  const std::vector<std::string> logs = sink_.LogTexts();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "1"), logs.end());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "2"), logs.end());
}

// A new object counts from 0 again: an earlier launch's files are written over.
TEST_F(TakingScreenShotsTest, ANewObjectStartsAgainFromTheFirstFile) {
  PlayScript("click right\nframes 1\n");
  auto& other = runtime_->scene()->CreateObject("more").AddComponent<TakingScreenShots>();
  Frames(1);
  PlayScript("click right\nframes 1\n");
  EXPECT_EQ(other.current, 1);
  // Both components answer the second click: the first goes on to number 1 while the new one
  // starts at 0, so Shot(0) is reported twice.
  EXPECT_EQ(ScreenshotPaths(), (std::vector<std::string>{Shot(0), Shot(1), Shot(0)}));
}

TEST_F(TakingScreenShotsTest, WithoutAScreenOrAFolderNothingIsWrittenAndPlayGoesOn) {
  runtime_->app().SetCaptureHandler(nullptr);  // headless
  PlayScript("click right\nframes 1\n");
  runtime_->app().SetCaptureHandler(
      [](const std::filesystem::path&, float) { return std::string("no frame buffer"); });
  PlayScript("click right\nframes 1\n");
  runtime_->app().SetScreenshotFolder({});
  PlayScript("click right\nframes 1\nframes 2\n");
  EXPECT_TRUE(ScreenshotPaths().empty());
  EXPECT_TRUE(sink_.Logged({"screenshot", "no frame buffer"}));
  EXPECT_TRUE(sink_.Logged({"no screenshot folder"}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "shots" / "level ScreenShot1.png"));
  // Three clicks bring the count to 3 though no file was written: a failed capture uses up its
  // number too.
  EXPECT_EQ(runtime_->scene()->FindObjectOfType<TakingScreenShots>()->current, 3);
}

TEST(ScreenshotNames, OnlyAPlainFileNameIsWrittenAndOnlyInTheFolder) {
  engine::Runtime runtime(1);
  meadow_test::CapturingSink sink;
  runtime.trace().SetSink(&sink);
  engine::Log::SetEchoToStderr(false);
  std::vector<std::filesystem::path> asked;
  runtime.app().SetScreenshotFolder("/tmp/screenshot_names_test");
  runtime.app().SetCaptureHandler([&](const std::filesystem::path& path, float) {
    asked.push_back(path);
    return std::string();
  });
  // A name that is empty, climbs out of the folder, holds either kind of slash or holds a line
  // break is refused before the handler is asked.
  for (const char* bad : {"", "..", "../up.png", "a/b.png", "/etc/x.png", "a\\b.png", "new\nline"})
    EXPECT_FALSE(runtime.app().CaptureScreenshot(bad, 1.0f)) << bad;
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(runtime.app().CaptureScreenshot("level ScreenShot4.png", 6.0f));
  EXPECT_EQ(
      asked,
      (std::vector<std::filesystem::path>{"/tmp/screenshot_names_test/level ScreenShot4.png"}));
  // The echo switch belongs to the log as a whole and not to this runtime, so it is turned on
  // again for the tests that follow.
  engine::Log::SetEchoToStderr(true);
  std::filesystem::remove_all("/tmp/screenshot_names_test");
}

}  // namespace
}  // namespace game::testing
