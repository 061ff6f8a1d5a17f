/*
 * Checks that analytics events are appended to a file as one JSON object per line and are traced
 * as well, even when the file cannot be written. Each test builds a logger on a path in its own
 * temporary folder, logs a few events, then reads the file or the records the fixture's sink has
 * captured. The failure cases count warnings against events: two events must give a single
 * warning.
 */
#include "platform/sdk/local_analytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

// The process number and the test's name keep the folders of parallel runs apart. The folder is
// removed but not created here, so a logger given a path in it has to make the folder itself.
class LocalAnalyticsTest : public meadow_test::EngineFixture {
 protected:
  LocalAnalyticsTest() {
    folder = std::filesystem::temp_directory_path() /
             ("meadow-analytics-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  ~LocalAnalyticsTest() override { std::filesystem::remove_all(folder); }

  // Reads the file back one line at a time, so an event spread over several lines would not parse.
  // A file that cannot be opened gives an empty list.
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
  // An event logged by name alone has no "param" key at all, rather than an empty one.
  EXPECT_FALSE(lines[0].contains("param"));
  EXPECT_EQ(lines[1]["param"], "Coins");
  // Values keep their type: 250 comes back as a number, "level 2" as text.
  EXPECT_EQ(lines[1]["value"], 250);
  EXPECT_EQ(lines[2]["value"], "level 2");
  EXPECT_TRUE(lines[2]["time"].get<std::string>().ends_with("Z"));
  // The sink outlives both loggers, so the event of the first one is counted too.
  const auto traced = sink.OfKind("analytics");
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[1]["name"], "spend_virtual_currency");
  EXPECT_EQ(traced[1]["value"], 250);
}

TEST_F(LocalAnalyticsTest, UnwritableFileIsLoggedOnceAndEventsStillTraced) {
  std::filesystem::create_directories(folder);
  // A regular file where the path needs a folder makes the write fail whatever rights the test
  // runs with.
  std::ofstream(folder / "plain-file") << "x";
  engine::LocalAnalytics analytics(folder / "plain-file" / "analytics.jsonl");
  analytics.LogEvent("Loading");
  analytics.LogEvent("Paused");
  int warnings = 0;
  for (const auto& r : sink.OfKind("log")) warnings += r["level"] == "warning";
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(sink.OfKind("analytics").size(), 2u);
}

// The log is appended to only as a regular file of the folder: a link (dangling or not) is
// never written through, and a pipe without a reader is not waited on.
TEST_F(LocalAnalyticsTest, ALinkOrAPipeInPlaceOfTheLogIsNotWrittenThrough) {
  const auto outside = folder / "outside.txt";
  const auto file = folder / engine::LocalAnalytics::kFileName;
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& file, const std::filesystem::path& outside);
  } cases[] = {
      {"link", [](const auto& f, const auto& o) { std::filesystem::create_symlink(o, f); }},
      {"dangling link",
       [](const auto& f, const auto& o) {
         std::filesystem::remove(o);
         std::filesystem::create_symlink(o, f);
       }},
      {"pipe", [](const auto& f, const auto&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(outside) << "keep\n";
    c.make(file, outside);
    // Warnings of earlier cases stay in the sink; counting starts from here.
    const std::size_t mark = sink.records.size();
    engine::LocalAnalytics analytics(file);
    analytics.LogEvent("Paused");
    analytics.LogEvent("Loading");
    std::vector<std::string> warnings;
    for (const auto& r : sink.OfKind("log", mark))
      if (r["level"] == "warning") warnings.push_back(r["text"]);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(engine::LocalAnalytics::kFileName), std::string::npos);
    if (std::filesystem::exists(outside)) {
      std::ifstream in(outside);
      std::string kept((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(kept, "keep\n");
    }
    // Writing through a dangling link would create its target, so in that case the file outside
    // must still be absent; in the other two it must still be there.
    EXPECT_EQ(std::string(c.name) == "dangling link", !std::filesystem::exists(outside));
  }
}

}  // namespace
