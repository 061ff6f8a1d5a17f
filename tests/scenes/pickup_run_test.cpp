// Pickups played through the script driver, as the harness plays them; and the shipped chunk
// layouts against the fairness rules.
#include <gtest/gtest.h>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "runner/player_movement.h"
#include "scenes/pickup_content.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"

namespace game {
namespace {

using testing::GameSceneTest;
using testing::kScriptedRunStart;

class PickupRunTest : public GameSceneTest {
 protected:
  std::vector<engine::Json> Snapshots() { return sink_.OfKind("snapshot"); }
};

TEST_F(PickupRunTest, ARunCollectsEveryKindRidesAndDiesOnAHurdle) {
  PlayScript(std::string(kScriptedRunStart) + R"(contact coin
contact coin
frames 2
snapshot
contact Shield
contact Booster
contact Sunglasses
frames 2
contact coin
contact Magnet
contact BigDiamond
frames 2
snapshot
wait 10.5
snapshot
contact Unicorn
contact hurdle
frames 2
snapshot
contact Back
frames 2
contact boat_pickUp
frames 2
snapshot
contact Back
frames 2
contact hurdle
frames 2
snapshot
)");
  const auto shots = Snapshots();
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[0]["coins"], 2);
  EXPECT_FLOAT_EQ(shots[0]["powerBar"].get<float>(), 0.02f);
  const engine::Json all = {
      {"boostUp", true}, {"shieldActive", true}, {"doubleCoins", true}, {"Magnetpick", true}};
  EXPECT_EQ(shots[1]["powerups"], all);
  EXPECT_EQ(shots[1]["coins"], 4);  // the third coin counted double
  EXPECT_EQ(shots[1]["pathSpeed"], 4.0);
  const engine::Json none = {
      {"boostUp", false}, {"shieldActive", false}, {"doubleCoins", false}, {"Magnetpick", false}};
  EXPECT_EQ(shots[2]["powerups"], none);
  EXPECT_EQ(shots[2]["pathSpeed"], 2.5);
  EXPECT_EQ(shots[3]["model"], "unicorn");  // the hurdle did nothing to her on the unicorn
  EXPECT_EQ(shots[3]["player"]["shown"], true);
  EXPECT_EQ(shots[4]["model"], "boat");
  EXPECT_EQ(shots[5]["model"], "princess");
  EXPECT_EQ(shots[5]["player"]["shown"], false);
  EXPECT_EQ(shots[5]["timeScale"], 0.0);
  EXPECT_EQ(shots[5]["deathImage"], "death_hit");
  EXPECT_NE(std::find(shots[5]["panels"].begin(), shots[5]["panels"].end(), "_SaveMePanel"),
            shots[5]["panels"].end());
  EXPECT_EQ(sink_.Count("panel", "name", "powerUpText"),
            2);                                       // shown with the captions, hidden 1 s on
  EXPECT_EQ(sink_.Count("effect", "op", "play"), 4);  // unicorn, Back off it, boat, Back off it
  EXPECT_EQ(sink_.Count("sound", "clip", "_deathSound"), 1);
  EXPECT_EQ(sink_.Count("store", "key", "RedDiamonds"), 1);
}

TEST_F(PickupRunTest, AnUpgradeBoughtInTheMenuLengthensTheNextRunsPowerUp) {
  PlayScript(std::string(R"(pref set TotalCoins int 600
press _StoreManagers.BuyShield
)") + kScriptedRunStart +
             R"(contact Shield
frames 2
wait 14.8
snapshot
wait 0.4
snapshot
)");
  const auto shots = Snapshots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]["powerups"]["shieldActive"], true);
  EXPECT_EQ(shots[1]["powerups"]["shieldActive"], false);
  EXPECT_EQ(runtime_->prefs().GetInt("TotalCoins"), 100);
}

TEST(ChunkLayouts, TheShippedLayoutsAreFair) {
  engine::Runtime runtime;
  const ChunkContent content = LoadChunkContent();
  ASSERT_GE(content.chunks.size(), 6u);  // four shown and at least two to draw from
  EXPECT_EQ(FairnessProblems(content), std::vector<std::string>{});
  EXPECT_TRUE(content.chunks.front().obstacles.empty());
}

struct UnfairRow {
  const char* what;
  const char* json;
};

TEST(ChunkLayouts, UnfairLayoutsAreReported) {
  engine::Runtime runtime;
  const char* kFair = R"({"name": "Fair", "obstacles": [
      {"tag": "hurdle", "x": 20, "z": 0.3, "width": 3.4, "depth": 0.4, "bottom": 0, "top": 0.7},
      {"tag": "Devil", "x": 54, "z": -0.55, "width": 1.2, "depth": 1, "bottom": 0, "top": 1.6}]})";
  const UnfairRow rows[] = {
      {"too tall to jump, too low to slide under, too wide to steer past",
       R"({"name": "Wall", "obstacles": [{"tag": "hurdle", "x": 30, "z": 0.3, "width": 3.4,
           "depth": 0.4, "bottom": 0, "top": 1.5}]})"},
      {"two obstacles too close",
       R"({"name": "Close", "obstacles": [
           {"tag": "hurdle", "x": 20, "z": 0.3, "width": 3.4, "depth": 0.4, "top": 0.7},
           {"tag": "hurdle", "x": 40, "z": 0.3, "width": 3.4, "depth": 0.4, "top": 0.7}]})"},
      {"at the chunk's end",
       R"({"name": "Edge", "obstacles": [{"tag": "Devil", "x": 70, "z": -0.55, "width": 1.2,
           "depth": 1, "bottom": 0, "top": 1.6}]})"},
      {"a boat ride without its Back",
       R"({"name": "Boat", "volumes": [{"tag": "boat_pickUp", "x": 64, "z": 0.3, "width": 3.4}]})"},
      {"an obstacle on the boat ride",
       R"({"name": "Ride", "volumes": [{"tag": "boat_pickUp", "x": 64, "z": 0.3, "width": 3.4},
           {"tag": "Back", "x": 6, "z": 0.3, "width": 3.4}], "obstacles": [{"tag": "hurdle",
           "x": 30, "z": 0.3, "width": 3.4, "depth": 0.4, "bottom": 0, "top": 0.7}]})"},
      {"an unknown coin group", R"({"name": "Coins", "coins": ["nowhere"]})"},
  };
  // The first chunk must be clear, so each case is the second chunk after a clear one.
  const std::string start = R"({"name": "Start"})";
  {
    const auto fair =
        ParseChunkContent(engine::Json::parse("{\"chunks\": [" + start + "," + kFair + "]}"));
    EXPECT_EQ(FairnessProblems(fair), std::vector<std::string>{});
  }
  for (const UnfairRow& row : rows) {
    const auto content =
        ParseChunkContent(engine::Json::parse("{\"chunks\": [" + start + "," + row.json + "]}"));
    EXPECT_EQ(FairnessProblems(content).size(), 1u) << row.what;
  }
  const auto startWithHurdle =
      ParseChunkContent(engine::Json::parse(std::string("{\"chunks\": [") + kFair + "]}"));
  EXPECT_EQ(FairnessProblems(startWithHurdle).size(), 1u) << "an obstacle on the start chunk";
}

// The river chunk's boat, once taken, is there again for the chunk's next pass; without it the
// water would end every later crossing.
TEST_F(PickupRunTest, ATakenBoatIsBackASecondLaterForTheNextPass) {
  StartRun();
  KeepHerRunning();
  // The river chunk comes round within the first minute of a run.
  engine::GameObject* boat = nullptr;
  for (int i = 0; i < 120 && boat == nullptr; ++i) {
    Seconds(0.5);
    for (const auto& object : runtime_->scene()->objects())
      if (object->tag() == "boat_pickUp" && object->activeInHierarchy()) boat = object.get();
  }
  ASSERT_NE(boat, nullptr) << "no river chunk was shown";
  boat->SetActive(false);  // as the pickup handler hides it when she boards
  Seconds(0.5);
  EXPECT_FALSE(boat->activeSelf());
  Seconds(0.7);
  EXPECT_TRUE(boat->activeSelf());
}

// The scene's small behaviours where its content needs them: the red diamond pulses, and a
// unicorn ride that ends mid-jump leaves no unicorn in the air for the next ride.
TEST_F(PickupRunTest, TheDiamondPulsesAndARideEndingMidJumpPutsTheUnicornAtRest) {
  engine::TemplateRef diamond;
  for (const auto& chunk : path().chunks) {
    engine::GameObject& probe = runtime_->scene()->Instantiate(*chunk);
    if (auto* p = probe.GetComponent<Path_Chunk>())
      for (const engine::TemplateRef& item : p->powerUps)
        if (item->tag == "BigDiamond") diamond = item;
    runtime_->scene()->Destroy(probe);
  }
  ASSERT_TRUE(diamond);
  engine::GameObject& gem = runtime_->scene()->Instantiate(*diamond);
  Frames(1);
  float largest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    largest = std::max(largest, gem.transform().localScale().x);
  }
  EXPECT_GT(largest, 1.15f);
  EXPECT_LE(largest, 1.25f + 1e-3f);

  PlayScript(std::string(kScriptedRunStart) + "contact Unicorn\nframes 2\nswipe up\nwait 0.3\n");
  engine::GameObject& unicorn = *PlayerMovement::instance->unicorn;
  ASSERT_GT(unicorn.transform().localPosition().y, 0.15f) << "in the air";
  PlayScript("contact Back\nframes 2\n");
  EXPECT_FALSE(unicorn.activeSelf());
  EXPECT_EQ(unicorn.transform().localPosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace game
