#pragma once

// One game for a whole fuzzing process, for the targets that play it.
#include <memory>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"

namespace meadow_fuzz {

inline void Frames(engine::Runtime& runtime, int n) {
  for (int i = 0; i < n; ++i) {
    runtime.input().BeginFrame();
    runtime.Frame(1.0 / 60.0);
  }
}

// The game the inputs play, kept from one input to the next: building the game scene and
// playing a run up to speed cost far more than the few frames an input plays. The game is
// built anew every kInputsPerGame inputs, so that no long history piles up; the inputs of
// every other game play at the menu (and wherever their taps lead), the others in a run going
// at speed, which starts again (in a new game) after each game over. What an input finds may
// therefore depend on the inputs before it: libFuzzer keeps the crashing input, and a crash
// that does not reproduce from it alone is replayed by running the corpus in order.
class GameUnderFuzz {
 public:
  static constexpr int kInputsPerGame = 256;
  static constexpr int kRunStartFrames = 60 * 12;  // the loading panel and the countdown

  GameUnderFuzz() {
    engine::Log::SetEchoToStderr(false);
    Build();
  }

  engine::Runtime& runtime() { return *runtime_; }
  // How many times the scene was built: a target's own state of the scene starts afresh.
  long long builds() const { return builds_; }

  // Readies the game for the next input.
  void Next() {
    // A game told to quit (the quit question answered) stays quit: it is started again.
    if (++inputs_ % kInputsPerGame == 0 || runtime_->app().quitRequested()) Build();
    const bool inRun = inputs_ / kInputsPerGame % 2 == 1;
    const bool dead = game::_GameManager::Instance->isPlayerDead;
    if (!inRun || (game::PathIsMoving() && !dead)) return;
    Build();
    game::_GameManager::Instance->PlayGame();
    game::_GameManager::Instance->NoButtononLoadingFinal();
    for (int i = 0; i < kRunStartFrames && !game::PathIsMoving(); ++i) Frames(*runtime_, 1);
  }

 private:
  // A new scene; a new runtime too when the last one quit (its services load their files,
  // which costs more than the scene).
  void Build() {
    if (!runtime_ || runtime_->app().quitRequested()) {
      runtime_.reset();
      runtime_ = std::make_unique<engine::Runtime>(7);
      runtime_->app().SetScreenSize(1080, 1920);
      runtime_->trace().SetSink(&trace_);
    }
    runtime_->input().BeginFrame();
    runtime_->LoadScene(game::BuildGameScene());
    ++builds_;
    Frames(*runtime_, 1);
  }

  engine::TraceWriter trace_ = NullTrace();
  std::unique_ptr<engine::Runtime> runtime_;
  long long inputs_ = 0;
  long long builds_ = 0;
};

}  // namespace meadow_fuzz
