#include "platform/sdk/local_analytics.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class LocalAnalyticsTest : public meadow_test::EngineFixture {
 protected:
  LocalAnalyticsTest() {
    folder = std::filesystem::temp_directory_path() /
             ("meadow-analytics-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  ~LocalAnalyticsTest() override { std::filesystem::remove_all(folder); }

  std::vector<engine::Json> Lines(const std::filesystem::path& file) {
    std::vector<engine::Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(engine::Json::parse(line));
    return lines;
  }

  std::filesystem::path folder;
};

TEST_F(LocalAnalyticsTest, AppendsOneJsonLinePerEventAndTracesIt) {
  const auto file = folder / engine::LocalAnalytics::kFileName;
  {
    engine::LocalAnalytics first(file);
    first.LogEvent("Paused");
  }
  engine::LocalAnalytics analytics(file);  // a later launch appends
  analytics.LogEvent("spend_virtual_currency", "Coins", 250);
  analytics.LogEvent("item_updrade", "Magnet", "level 2");
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "Paused");
  EXPECT_FALSE(lines[0].contains("param"));
  EXPECT_EQ(lines[1]["param"], "Coins");
  EXPECT_EQ(lines[1]["value"], 250);
  EXPECT_EQ(lines[2]["value"], "level 2");
  EXPECT_TRUE(lines[2]["time"].get<std::string>().ends_with("Z"));
  const auto traced = sink.OfKind("analytics");
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[1]["name"], "spend_virtual_currency");
  EXPECT_EQ(traced[1]["value"], 250);
}

TEST_F(LocalAnalyticsTest, UnwritableFileIsLoggedOnceAndEventsStillTraced) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain-file") << "x";
  engine::LocalAnalytics analytics(folder / "plain-file" / "analytics.jsonl");
  analytics.LogEvent("Loading");
  analytics.LogEvent("Paused");
  int warnings = 0;
  for (const auto& r : sink.OfKind("log")) warnings += r["level"] == "warning";
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(sink.OfKind("analytics").size(), 2u);
}

}  // namespace
