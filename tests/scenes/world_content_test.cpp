/*
 * Checks the world content laid over the path chunks, both as shipped and in small JSON documents
 * made to break one rule at a time. Parsed or loaded world content goes to WorldFairnessProblems
 * together with a chunk layout, because the rules compare the two by chunk name and position. The
 * result is a list of problem texts, empty when the content is fair. A last case feeds the parser
 * a value of the wrong type.
 */
#include "scenes/world_content.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace game {
namespace {

using WorldContentTest = meadow_test::EngineFixture;

TEST_F(WorldContentTest, TheShippedWorldIsFairAndCarriesEveryKindOfContent) {
  const ChunkContent chunks = LoadChunkContent();
  const WorldContent world = LoadWorldContent();
  EXPECT_EQ(WorldFairnessProblems(world, chunks), std::vector<std::string>{});
  int water = 0, herds = 0, spawners = 0, droppers = 0;
  for (const auto& [name, chunk] : world.chunks) {
    water += static_cast<int>(chunk.water.size());
    herds += static_cast<int>(chunk.herds.size());
    spawners += static_cast<int>(chunk.spawners.size());
    droppers += static_cast<int>(chunk.droppers.size());
  }
  EXPECT_GE(water, 1);
  EXPECT_GE(herds, 2);
  // Exact, unlike the minimums around it: a second spawner in the world is a reported problem, and
  // none at all would leave that kind of content out.
  EXPECT_EQ(spawners, 1);
  EXPECT_GE(droppers, 1);
  EXPECT_LT(world.light.minIntensity, world.light.maxIntensity);
}

// One chunk with a boat ride from x = 64 to its "Back" at 6, as the River chunk has it.
ChunkContent RiverChunks() {
  ChunkLayout river;
  river.name = "River";
  river.volumes = {{"boat_pickUp", 64, 0.3f, 3.4f, 1, 0, 2}, {"Back", 6, 0.3f, 3.4f, 1, 0, 3}};
  ChunkLayout meadow;
  meadow.name = "Meadow";
  return {0.7f, 1.0f, {}, {river, meadow}};
}

TEST_F(WorldContentTest, TheRulesCatchWhatWouldEndARunUnfairlyOrHangTheSpawner) {
  struct Row {
    const char* json;
    const char* problem;  // a piece of the one problem expected; "" for none
  };
  // The ride runs from 64 down to 6. Water from 12 to 58 keeps 6 units clear at both ends and
  // passes; an end at 62 leaves only 2 before the boat, and a start at 7 leaves only 1 before
  // "Back", so both are reported.
  const Row rows[] = {
      {R"({"chunks": {"River": {"water": [{"from": 12, "to": 58}]}}})", ""},
      {R"({"chunks": {"River": {"water": [{"from": 12, "to": 62}]}}})", "between the boat"},
      {R"({"chunks": {"River": {"water": [{"from": 7, "to": 40}]}}})", "between the boat"},
      {R"({"chunks": {"Meadow": {"water": [{"from": 12, "to": 40}]}}})", "no boat ride"},
      {R"({"chunks": {"Meadow": {"herds": [{"z": 5}]}}})", "on the path"},
      {R"({"chunks": {"Meadow": {"herds": [{"z": -7}]}}})", ""},
      {R"({"chunks": {"Meadow": {"droppers": [{"z": 2}]}}})", "drops on the path"},
      {R"({"chunks": {"Meadow": {"spawner": {"objects": ["Fire"]}}}})", "two objects"},
      {R"({"chunks": {"Meadow": {"spawner": {"objects": ["Fire", "Devil"]}}}})", "cannot throw"},
      {R"({"chunks": {"Meadow": {"spawner": {"objects": ["Fire", "coin"]}},
                      "River": {"spawner": {"objects": ["Fire", "coin"]}}}})",
       "more than one spawner"},
      {R"({"chunks": {"Lava": {}}})", "no chunk of that name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    const WorldContent world = ParseWorldContent(engine::Json::parse(row.json));
    const std::vector<std::string> problems = WorldFairnessProblems(world, RiverChunks());
    if (std::string(row.problem).empty()) {
      // The message is built only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    // Each bad row must break one rule and no other; stopping here also keeps front() below off an
    // empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find(row.problem), std::string::npos) << problems.front();
  }
}

TEST_F(WorldContentTest, AMalformedDocumentIsLoggedAndGivesWhatCouldBeRead) {
  const WorldContent world = ParseWorldContent(
      engine::Json::parse(R"({"chunks": {"River": {"water": [{"from": "x"}]}}})"));
  EXPECT_TRUE(sink.Logged({"world content"}));
  // Either outcome is accepted, the chunk dropped whole or kept without its water; begin() is
  // reached only when a chunk exists.
  EXPECT_TRUE(world.chunks.empty() || world.chunks.begin()->second.water.empty());
}

}  // namespace
}  // namespace game
