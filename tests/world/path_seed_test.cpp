// The path depends on the run's path seed alone: two runs on one seed, played differently,
// meet the same chunks with the same coins and power-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "replay/run_recording.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"
#include "world/world_random.h"

namespace game::testing {
namespace {

class PathSeedTest : public GameSceneTest {
 protected:
  // The chunks as they come onto the path, each with the coin group and power-up it carries.
  std::vector<std::string> PlayAndWatchThePath(bool otherPlay, std::uint64_t pathSeed) {
    TearDown();
    SetUp();
    RunRecording::RunOnPath(pathSeed);
    StartRun();
    KeepHerRunning();  // only the path is watched
    std::vector<std::string> seen;
    const engine::GameObject* last = PathManager::lastChunk.get();
    for (int frame = 0; frame < 60 * 40 && seen.size() < 14; ++frame) {
      if (otherPlay) Steer(frame);
      Frames(1);
      const engine::GameObject* now = PathManager::lastChunk.get();
      if (now == last || now == nullptr) continue;
      last = now;
      const auto* chunk = now->GetComponent<Path_Chunk>();
      const auto name = [](const engine::ObjectRef& item) {
        return item.get() ? item.get()->name() : std::string("-");
      };
      seen.push_back(now->name() + " " + name(chunk->gm) + " " + name(chunk->hu));
    }
    return seen;
  }

  // Another player: steers right and jumps, takes a booster, and the game draws for other
  // things (a death picture, a power bar's power-up) in between.
  void Steer(int frame) {
    runtime_->input().SetAcceleration({0.8f, 0.0f, -0.6f});
    if (frame == 120) path().Booster();
    if (frame % 45 == 0)
      for (int i = 0; i < 7; ++i) engine::Rng().Range(0, 1000);
  }
};

TEST_F(PathSeedTest, OneSeedGivesOnePathWhateverSheDoes) {
  const std::vector<std::string> calm = PlayAndWatchThePath(false, 1234);
  const std::vector<std::string> busy = PlayAndWatchThePath(true, 1234);
  ASSERT_GE(calm.size(), 10u);
  ASSERT_GE(busy.size(), 10u);
  const std::size_t common = std::min(calm.size(), busy.size());
  for (std::size_t i = 0; i < common; ++i) EXPECT_EQ(calm[i], busy[i]) << "chunk " << i;
  // And the seed does choose the path: another seed gives another one.
  const std::vector<std::string> other = PlayAndWatchThePath(false, 99);
  EXPECT_NE(std::vector<std::string>(other.begin(), other.begin() + 10),
            std::vector<std::string>(calm.begin(), calm.begin() + 10));
}

}  // namespace
}  // namespace game::testing
