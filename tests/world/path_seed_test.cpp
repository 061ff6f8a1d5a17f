// The path depends on the run's path seed alone: two runs on one seed, played differently
// (revived or not), meet the same chunks with the same coins and power-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "replay/run_recording.h"
#include "run/player_save_me.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"
#include "world/world_random.h"

namespace game::testing {
namespace {

// How she plays a run: steering (with a booster and the game drawing for other things), and
// falling to be revived at these frames of the run.
struct Play {
  const char* what;
  bool steer = false;
  std::vector<int> revives;
};

class PathSeedTest : public GameSceneTest {
 protected:
  // The chunks as they come onto the path, each with the coin group and power-up it carries;
  // afterRevive: how many came after her last revive.
  std::vector<std::string> PlayAndWatchThePath(const Play& play, std::uint64_t pathSeed,
                                               std::size_t* afterRevive = nullptr) {
    TearDown();
    SetUp();
    RunRecording::RunOnPath(pathSeed);
    StartRun();
    KeepHerRunning();  // only the path is watched
    std::vector<std::string> seen;
    row_ = ShownRow();
    std::size_t revivedAt = 0;
    for (int frame = 0; frame < 60 * 70 && seen.size() < 14; ++frame) {
      if (play.steer) Steer(frame);
      if (std::find(play.revives.begin(), play.revives.end(), frame) != play.revives.end()) {
        FallAndRevive();
        WatchThePath(seen);
        revivedAt = seen.size();
      }
      Frames(1);
      WatchThePath(seen);
    }
    if (afterRevive != nullptr) *afterRevive = seen.size() - revivedAt;
    return seen;
  }

  // Chunks put on the path since the row was last looked at, in the order they were put at
  // its far end.
  void WatchThePath(std::vector<std::string>& seen) {
    const std::vector<const engine::GameObject*> row = ShownRow();
    const auto name = [](const engine::ObjectRef& item) {
      return item.get() ? item.get()->name() : std::string("-");
    };
    // The row as it was, less the chunks passed, leads the row now.
    std::size_t kept = std::min(row.size(), row_.size());
    while (kept > 0 && !std::equal(row.begin(), row.begin() + kept, row_.end() - kept)) --kept;
    for (std::size_t i = kept; i < row.size(); ++i) {
      const auto* items = row[i]->GetComponent<Path_Chunk>();
      seen.push_back(row[i]->name() + " " + name(items->gm) + " " + name(items->hu));
    }
    row_ = row;
  }

  // Another player: steers right and jumps, takes a booster, and the game draws for other
  // things (a death picture, a power bar's power-up) in between.
  void Steer(int frame) {
    runtime_->input().SetAcceleration({0.8f, 0.0f, -0.6f});
    if (frame == 120) path().Booster();
    if (frame % 45 == 0)
      for (int i = 0; i < 7; ++i) engine::Rng().Range(0, 1000);
  }

  // As an obstacle would end her run: the save-me offer stops time; its video revives her
  // and the countdown runs.
  void FallAndRevive() {
    PlayerSaveMe::instance->ShowSaveMePanel();
    Frames(30);
    gm().RevivePlayer();
    KeepHerRunning();
  }

  std::vector<const engine::GameObject*> row_;
};

TEST_F(PathSeedTest, OneSeedGivesOnePathWhateverSheDoes) {
  const std::vector<std::string> calm = PlayAndWatchThePath({"calm", false, {}}, 1234);
  ASSERT_GE(calm.size(), 10u);
  const Play plays[] = {
      {"steering, boosted, the game drawing for other things", true, {}},
      {"revived once", false, {60 * 8}},
      {"steering and revived twice", true, {60 * 5, 60 * 14}},
  };
  for (const Play& play : plays) {
    std::size_t afterRevive = 0;
    const std::vector<std::string> other = PlayAndWatchThePath(play, 1234, &afterRevive);
    ASSERT_GE(other.size(), 10u) << play.what;
    if (!play.revives.empty()) {
      EXPECT_GE(afterRevive, 4u) << play.what;
    }
    const std::size_t common = std::min(calm.size(), other.size());
    for (std::size_t i = 0; i < common; ++i)
      EXPECT_EQ(calm[i], other[i]) << play.what << ", chunk " << i;
  }
  // And the seed does choose the path: another seed gives another one.
  const std::vector<std::string> other = PlayAndWatchThePath({"calm", false, {}}, 99);
  EXPECT_NE(std::vector<std::string>(other.begin(), other.begin() + 10),
            std::vector<std::string>(calm.begin(), calm.begin() + 10));
}

}  // namespace
}  // namespace game::testing
