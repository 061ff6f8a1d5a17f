#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/app/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/prefs_test_support.h"
#include "platform/prefs/sqlite_store.h"
#include "progress/daily_challenge.h"
#include "progress/data_manager.h"
#include "progress/objective_manager.h"
#include "progress/score_manager.h"
#include "progress/update_daily_challenge_timer.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"
#include "support/engine_fixture.h"

namespace game::testing {

// One launch of the game on the settings database of a folder, with the device clock at a
// given local date and time; the first frame has run when it is made.
class GoalsLaunch {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  GoalsLaunch(const std::filesystem::path& folder, const engine::LocalDateTime& now,
              std::uint64_t seed = 7) {
    engine::Log::SetEchoToStderr(false);
    runtime_ = std::make_unique<engine::Runtime>(seed);
    runtime_->trace().SetSink(&sink_);
    runtime_->SetPrefs(engine::SqliteStore::Open(folder));
    runtime_->app().clock().Set(now, runtime_->time().realtime());
    runtime_->LoadScene(BuildGameScene());
    Frames(1);
  }
  ~GoalsLaunch() {
    runtime_.reset();
    engine::Log::SetEchoToStderr(true);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime_->input().BeginFrame();
      runtime_->Frame(kFrame);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

  // From the menu into a run whose countdown is over; her volume is switched off, so nothing
  // on the path touches her.
  void StartRun() {
    gm().PlayGame();
    gm().NoButtononLoadingFinal();
    Seconds(5.0);
    Frames(1);
    gm().ColliderReset(true);
    Seconds(4.1);
  }

  _GameManager& gm() { return *_GameManager::Instance; }
  ObjectiveManager& objectives() { return *ObjectiveManager::Instance; }
  _DailyChallenge& daily() { return *_DailyChallenge::Instance; }
  _ScoreManager& score() { return *_ScoreManager::Instance; }
  DataManager& data() { return *DataManager::data; }
  UpdateDailyChallengeTimer& area() {
    return *runtime_->scene()->FindObjectOfType<UpdateDailyChallengeTimer>(true);
  }
  // The object of that name, shown or hidden.
  engine::GameObject& Find(const char* name) {
    for (const auto& object : runtime_->scene()->objects())
      if (object->name() == name) return *object;
    throw std::runtime_error(std::string("no object ") + name);
  }
  engine::SettingsStore& prefs() { return runtime_->prefs(); }
  engine::Runtime& runtime() { return *runtime_; }
  meadow_test::CapturingSink& sink() { return sink_; }

 private:
  meadow_test::CapturingSink sink_;
  std::unique_ptr<engine::Runtime> runtime_;
};

inline bool Shown(const engine::GameObject* o) { return o->activeInHierarchy(); }

}  // namespace game::testing
