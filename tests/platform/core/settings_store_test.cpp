/*
 * Checks the key-value settings store: typed reads with defaults, writes that replace both value
 * and type, and the trace records that writes leave. A write is readable at once, but its record
 * waits until the store is committed. The MemoryStore tests commit by hand into their own trace;
 * the fixture test lets the runtime commit at the end of a frame and when the store is replaced.
 */
#include "platform/prefs/settings_store.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/trace.h"
#include "platform/prefs/memory_store.h"
#include "support/engine_fixture.h"

namespace {

using meadow_test::CapturingSink;
using SettingsStore = meadow_test::EngineFixture;

TEST(MemoryStore, ReadsGiveTheDefaultWhenAbsentOrOfAnotherType) {
  engine::MemoryStore store;
  store.SetInt("coins", 12);
  store.SetFloat("volume", 0.25f);
  store.SetString("lang", "French");

  EXPECT_EQ(store.GetInt("coins", 7), 12);
  EXPECT_EQ(store.GetFloat("volume", 1.0f), 0.25f);
  EXPECT_EQ(store.GetString("lang", "English"), "French");

  EXPECT_EQ(store.GetInt("missing", 7), 7);
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("missing", "English"), "English");
  EXPECT_EQ(store.GetString("missing"), "");

  // No conversion between types takes place: the int 12 read as a float gives the default 1.5, not
  // 12.
  EXPECT_EQ(store.GetInt("lang", 7), 7);
  EXPECT_EQ(store.GetFloat("coins", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("volume", "x"), "x");
}

TEST(MemoryStore, WriteReplacesTheValueAndItsType) {
  engine::MemoryStore store;
  store.SetInt("best", 10);
  store.SetInt("best", 20);
  EXPECT_EQ(store.GetInt("best"), 20);
  store.SetString("best", "twenty");
  // Writing a string drops the earlier int under the same key, so a read as int falls back to its
  // default.
  EXPECT_EQ(store.GetInt("best", -1), -1);
  EXPECT_EQ(store.GetString("best"), "twenty");
}

TEST(MemoryStore, HasKeyFollowsWritesAndDeletes) {
  engine::MemoryStore store;
  EXPECT_FALSE(store.HasKey("tutorial"));
  store.SetInt("tutorial", 1);
  EXPECT_TRUE(store.HasKey("tutorial"));
  store.DeleteKey("tutorial");
  EXPECT_FALSE(store.HasKey("tutorial"));
  EXPECT_EQ(store.GetInt("tutorial", 5), 5);
  store.DeleteKey("tutorial");  // deleting what is absent is harmless
}

TEST(MemoryStore, EveryWriteEmitsAStoreRecordWhenItIsCommitted) {
  CapturingSink sink;
  engine::Trace trace;
  trace.SetSink(&sink);
  engine::MemoryStore store;
  store.SetTrace(&trace);

  // Writing the same value twice is deliberate: records count writes, not changes, so four are
  // expected, in the order written.
  store.SetInt("coins", 12);
  store.SetInt("coins", 12);
  store.SetFloat("volume", 0.3f);
  store.SetString("lang", "French");
  EXPECT_TRUE(sink.OfKind("store").empty());
  EXPECT_EQ(store.GetString("lang"), "French");  // reads see a write at once
  store.Commit();

  const auto records = sink.OfKind("store");
  ASSERT_EQ(records.size(), 4u);
  // The float 0.3f must appear as the double 0.3; a plain widening to double would not compare
  // equal to it.
  const engine::Json expected[] = {
      {{"key", "coins"}, {"type", "int"}, {"value", 12}},
      {{"key", "coins"}, {"type", "int"}, {"value", 12}},
      {{"key", "volume"}, {"type", "float"}, {"value", 0.3}},
      {{"key", "lang"}, {"type", "string"}, {"value", "French"}},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Compares just the fields listed above, so other fields in a record do not matter here.
    for (const auto& [field, value] : expected[i].items()) {
      EXPECT_EQ(records[i][field], value) << i << " " << field;
    }
  }
}

TEST(MemoryStore, ReadsAndDeletesWriteNoStoreRecord) {
  CapturingSink sink;
  engine::Trace trace;
  trace.SetSink(&sink);
  engine::MemoryStore store;
  store.SetTrace(&trace);
  store.SetInt("coins", 1);
  store.Commit();
  // Drops the record of the write itself, so that what remains could come only from the reads and
  // the delete.
  sink.records.clear();

  store.GetInt("coins");
  store.HasKey("coins");
  store.DeleteKey("coins");
  store.Commit();

  EXPECT_TRUE(sink.records.empty());
}

// A write between frames (a script command, a creation hook) is committed at the end of the
// next frame, and its record carries that frame.
TEST_F(SettingsStore, RuntimeCommitsAtTheEndOfEachFrameIntoTheRunsTrace) {
  // Four frames have ended when the write is made, so the commit at the end of the fifth gives the
  // record frame 5.
  Frames(4);
  engine::Prefs().SetInt("maxScore", 300);
  EXPECT_TRUE(engine::Prefs().pending());
  EXPECT_TRUE(sink.OfKind("store").empty());
  Frames(1);
  const auto records = sink.OfKind("store");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["frame"], 5);
  EXPECT_EQ(records[0]["key"], "maxScore");
  EXPECT_FALSE(engine::Prefs().pending());

  // Replacing the store commits the one in place first.
  engine::Prefs().SetInt("coins", 4);
  runtime.SetPrefs(std::make_unique<engine::MemoryStore>());
  EXPECT_EQ(sink.OfKind("store").size(), 2u);
  // The new store must be joined to the same trace for this write to become the third record. It
  // starts empty, without the old store's keys.
  engine::Prefs().SetString("name", "Rose");
  Frames(1);
  EXPECT_EQ(sink.OfKind("store").size(), 3u);
  EXPECT_FALSE(engine::Prefs().HasKey("maxScore"));
}

}  // namespace
