#include "replay/run_recording.h"

#include "platform/core/runtime.h"
#include "progress/score_manager.h"
#include "replay/race.h"
#include "world/world_random.h"

namespace game {

std::optional<std::uint64_t> RunRecording::nextPathSeed_;
std::uint64_t RunRecording::pathSeed_ = 0;

void RunRecording::Started() {
  RunGhost::RunStarting();  // a race goes down its best run's path
  const std::uint64_t pathSeed = nextPathSeed_.value_or(NextPathSeed());
  nextPathSeed_.reset();
  pathSeed_ = pathSeed;
  SeedPath(pathSeed);
  engine::GameRecorder().BeginRun(pathSeed);
  if (const RaceTarget* race = RunGhost::instance ? RunGhost::instance->race() : nullptr)
    engine::GameRecorder().SetRacedTrack(race->track);
}

void RunRecording::PathMoved(float units) { RunGhost::PathMoved(units); }

void RunRecording::Ended(const std::string& endedBy) {
  const _ScoreManager* score = _ScoreManager::Instance;
  // Only a game over stores the run's score in the game's best score (and with it the best
  // score a run given up before reached): the best run to race is the one it holds.
  engine::GameRecorder().EndRun(score ? score->_Score : 0, score ? score->_DistanceCovered : 0,
                                endedBy, endedBy == "gameover");
  RunGhost::RunEnded(endedBy);
}

}  // namespace game
