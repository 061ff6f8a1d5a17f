#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// When a run begins and ends, for the launch's recording: a run is played from Play (or
// Restart) to its game over or the return to the menu. Outside a recorded launch (a replay,
// a test without a recorder) they do nothing.
struct RunRecording {
  // The run's path is seeded here: with the seed given to RunOnPath, else the launch's next.
  static void Started();
  // The next run goes down the path of this seed (a race with a recorded run).
  static void RunOnPath(std::uint64_t pathSeed) { nextPathSeed_ = pathSeed; }
  // The path seed of the run begun last (0 before any).
  static std::uint64_t pathSeed() { return pathSeed_; }
  // A revive moved the path ahead this far away from her (world units).
  static void PathMoved(float units);
  // endedBy: "gameover", "menu" or "restart".
  static void Ended(const std::string& endedBy);

 private:
  static std::optional<std::uint64_t> nextPathSeed_;
  static std::uint64_t pathSeed_;
};

}  // namespace game
