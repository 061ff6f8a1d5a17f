// Cost of one simulated frame of the game scene while a run streams the path.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"
#include "world/path_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void Frames(engine::Runtime& runtime, int n) {
  for (int i = 0; i < n; ++i) {
    runtime.input().BeginFrame();
    runtime.Frame(kFrame);
  }
}

// From the menu into a run whose path is moving, with the whole pool generated and its coin
// groups, power-ups and obstacles made and destroyed as the chunks recycle.
std::unique_ptr<engine::Runtime> StartRunningGame() {
  auto runtime = std::make_unique<engine::Runtime>(3);
  runtime->LoadScene(game::BuildGameScene());
  Frames(*runtime, 1);
  game::_GameManager::Instance->PlayGame();
  game::_GameManager::Instance->NoButtononLoadingFinal();
  Frames(*runtime, 60 * 6);  // the loading wait switches her volume on at its end
  // Her volume off: nothing on the path can end the run, so every measured frame streams.
  // The cost of her contacts is measured by the physics benchmark.
  game::_GameManager::Instance->ColliderReset(true);
  Frames(*runtime, 60 * 10);
  return runtime;
}

void BM_RunFrame(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  auto runtime = StartRunningGame();
  for (auto _ : state) {
    runtime->input().BeginFrame();
    runtime->Frame(kFrame);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pathSpeed"] = game::PathManager::get->speed;
  state.counters["timeScale"] = runtime->time().timeScale();
  state.counters["chunks"] = static_cast<double>(game::PathManager::get->activePaths.size());
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
