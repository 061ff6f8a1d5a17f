/*
 * Checks the form of trace records: the stamp and field order the trace adds, the log lines it
 * turns into records, and the way floats are written. Records reach the fixture's sink, where the
 * tests read them back, clearing it first to drop those made during setup.
 */
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using Trace = meadow_test::EngineFixture;

TEST_F(Trace, RecordsAreStampedWithRealTimeAndFrameFirst) {
  // With scaled time stopped, a stamp of 1.5 can come only from real time: three frames of 0.5 s.
  time().SetTimeScale(0.0f);
  Frames(3, 0.5);
  sink.records.clear();

  runtime.trace().Emit("snapshot", {{"coins", 4}, {"scene", "game"}});

  ASSERT_EQ(sink.records.size(), 1u);
  const engine::Json& record = sink.records[0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.items()) keys.push_back(key);
  // Order matters here: the stamp comes first, then the caller's fields in the order given.
  EXPECT_EQ(keys, (std::vector<std::string>{"t", "frame", "kind", "coins", "scene"}));
  EXPECT_EQ(record["t"], 1.5);
  EXPECT_EQ(record["frame"], 3);
  EXPECT_EQ(record["kind"], "snapshot");
}

TEST_F(Trace, LogLinesBecomeLogRecordsWithTheirLevel) {
  sink.records.clear();
  engine::Log::Info("hello");
  engine::Log::Warning("careful");
  engine::Log::Error("broken");

  const auto records = sink.OfKind("log");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["text"], "hello");
  EXPECT_EQ(records[0]["level"], "info");
  EXPECT_EQ(records[1]["level"], "warning");
  EXPECT_EQ(records[2]["text"], "broken");
  EXPECT_EQ(records[2]["level"], "error");
}

TEST(TraceNumber, FloatsAreWrittenWithoutNoiseDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Widening 3.3f to double gives about 3.2999999523, which would print with all those digits. The
  // number written must print short and still convert back to the same float.
  const Case cases[] = {{3.3f, "3.3"},    {0.1f, "0.1"},           {-2.75f, "-2.75"},
                        {1e-7f, "1e-07"}, {123456.7f, "123456.7"}, {16777216.0f, "16777216.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double written = engine::TraceNumber(c.value);
    EXPECT_EQ(static_cast<float>(written), c.value);
    EXPECT_EQ(engine::Json(written).dump(), c.text);
  }
}

}  // namespace
