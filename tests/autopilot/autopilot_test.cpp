// The autopilot playing the game scene through the script driver, as `--autoplay` does.
#include "autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

class AutopilotTest : public testing::GameSceneTest {
 protected:
  void Play(const std::string& text) {
    const engine::ParsedScript script = engine::ParseScript(text, "test.txt");
    ASSERT_FALSE(script.error) << script.error->Message();
    engine::ScriptDriverOptions options{60, -1.0, WriteGameSnapshot};
    if (!autopilot_) autopilot_ = std::make_unique<Autopilot>(*runtime_);
    options.autoplay = [this] { autopilot_->Play(); };
    engine::ScriptDriver driver(*runtime_, options);
    driver.Run(script.commands);
  }
  int Count(std::string_view kind, std::string_view field, std::string_view value) {
    const auto records = sink_.OfKind(kind);
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
      return r.contains(field) && r[std::string(field)] == value;
    }));
  }
  int PanelsShown(std::string_view name) {
    int shown = 0;
    for (const auto& r : sink_.OfKind("panel")) shown += r["name"] == name && r["shown"] == true;
    return shown;
  }

  std::unique_ptr<Autopilot> autopilot_;
};

// A minute of play from the menu: she starts a run by taps, jumps the low hurdles, slides
// under the bars, steers round the devils and boards the boat over the river, picking up
// coins on the way.
TEST_F(AutopilotTest, StartsARunAndPlaysAMinuteWithoutADeath) {
  Play("autoplay on\nwait 70\nsnapshot\n");
  const engine::Json shot = sink_.OfKind("snapshot").at(0);
  EXPECT_FALSE(shot["isPlayerDead"].get<bool>());
  EXPECT_GT(shot["distance"].get<int>(), 350);
  EXPECT_GT(shot["coins"].get<int>(), 10);
  EXPECT_EQ(PanelsShown("_SaveMePanel"), 0);
  EXPECT_GT(Count("anim", "param", "Jump"), 2);
  EXPECT_GT(Count("anim", "param", "Slide"), 2);
  EXPECT_GT(autopilot_->stats().runningSeconds, 50.0);
}

// The first death of a run is revived with a video, the second declined; the game over is
// followed by a new run, whose first death is revived again.
TEST_F(AutopilotTest, RevivesTheFirstDeathOfEachRunAndDeclinesTheNext) {
  Play(R"(autoplay on
wait 15
press _Player_PickUps.Dead
wait 6
press _Player_PickUps.Dead
wait 3
snapshot
wait 15
press _Player_PickUps.Dead
wait 2
snapshot
)");
  EXPECT_EQ(PanelsShown("_SaveMePanel"), 3);
  EXPECT_EQ(Count("ad", "op", "showRewarded"), 2);
  EXPECT_EQ(PanelsShown("_GameOver"), 1);
  EXPECT_EQ(Count("analytics", "name", "Restart_1"), 1);
  const auto shots = sink_.OfKind("snapshot");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_FALSE(shots[1]["isPlayerDead"].get<bool>());
  ASSERT_EQ(autopilot_->stats().survived.size(), 1u);
  EXPECT_GT(autopilot_->stats().survived[0], 5.0);
}

// With no video ready the revive tap does nothing; she declines and plays again.
TEST_F(AutopilotTest, DeclinesWhenNoVideoComes) {
  Play(R"(ads rewarded off
autoplay on
wait 15
press _Player_PickUps.Dead
wait 2
snapshot
)");
  EXPECT_EQ(Count("ad", "op", "showRewarded"), 0);
  EXPECT_EQ(PanelsShown("_GameOver"), 1);
  EXPECT_EQ(autopilot_->stats().runs, 1);
}

// Switched off, it leaves the game alone: the menu stays up.
TEST_F(AutopilotTest, SwitchedOffItDoesNothing) {
  Play("autoplay on\nautoplay off\nwait 3\nsnapshot\n");
  const engine::Json shot = sink_.OfKind("snapshot").at(0);
  EXPECT_EQ(PanelsShown("popup2xLoading"), 0);
  EXPECT_NE(std::find(shot["panels"].begin(), shot["panels"].end(), "_MainMenu"),
            shot["panels"].end());
}

}  // namespace
}  // namespace game
