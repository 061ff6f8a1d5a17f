#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "run/game_manager.h"
#include "run/timer.h"
#include "scenes/game_scene.h"
#include "support/engine_fixture.h"
#include "world/path_manager.h"

namespace game::testing {

// A script from the menu to a running path with no chunks left, so that only the script's own
// contacts touch her.
inline constexpr const char* kScriptedRunStart = R"(press _GameManager.PlayGame
press _GameManager.NoButtononLoadingFinal
wait 9.2
press PathManager.Destroy_All_activePaths
)";

// The game scene, loaded in a fresh runtime, driven at 60 frames a second.
class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    sink_.records.clear();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    runtime_->LoadScene(BuildGameScene());
    Frames(1);  // the first frame enters the menu
  }
  void TearDown() override {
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
  // Plays a script through the harness's driver, as `meadow-dash --script` would.
  void PlayScript(const std::string& text) {
    const engine::ParsedScript script = engine::ParseScript(text, "test.txt");
    ASSERT_FALSE(script.error) << script.error->Message();
    engine::ScriptDriver driver(*runtime_, {60, -1.0, WriteGameSnapshot});
    driver.Run(script.commands);
  }
  void PressBackKey() {
    runtime_->input().BeginFrame();
    runtime_->input().PressKey(engine::Key::kBack);
    runtime_->Frame(kFrame);
  }

  _GameManager& gm() { return *_GameManager::Instance; }
  PathManager& path() { return *PathManager::get; }
  float timeScale() { return runtime_->time().timeScale(); }
  static bool Shown(const engine::GameObject* o) { return o->activeInHierarchy(); }
  int ShownChunks() {
    int shown = 0;
    for (auto* c : path().activePaths) shown += c->activeSelf() ? 1 : 0;
    return shown;
  }
  // The pool's chunks on the path, nearest first.
  std::vector<const engine::GameObject*> ShownRow() {
    std::vector<const engine::GameObject*> row;
    for (const engine::GameObject* chunk : path().activePaths)
      if (chunk->activeSelf()) row.push_back(chunk);
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) {
      return a->transform().position().z < b->transform().position().z;
    });
    return row;
  }

  // From the menu through the offer (declined) and the 5-s loading wait: the countdown has
  // just begun.
  void StartRun() {
    gm().PlayGame();
    gm().NoButtononLoadingFinal();
    Seconds(5.0);
    Frames(1);
  }
  // Nothing on the path ends the run (her colliders are off until the next run's start):
  // for tests of what a long run does, whatever path the seed draws.
  void KeepHerRunning() { gm().ColliderReset(true); }

  meadow_test::CapturingSink sink_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace game::testing
