// The simulated frame as the game runs headless: the autopilot playing run after run, with the
// trace written to a file and the settings in their database, beside the menu's idle frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "autopilot/autopilot.h"
#include "platform/backend/headless/trace_writer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/sqlite_store.h"
#include "scenes/game_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A launch of the game as meadow-dash --headless makes it, in a folder of its own.
class HeadlessGame {
 public:
  HeadlessGame()
      : folder_(std::filesystem::temp_directory_path() /
                ("meadow-bench-" + std::to_string(::getpid()))) {
    engine::Log::SetEchoToStderr(false);
    std::filesystem::create_directories(folder_);
    std::string error;
    trace_ = engine::TraceWriter::Open((folder_ / "trace.jsonl").string(), error);
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(trace_.get());
    runtime_->SetPrefs(engine::SqliteStore::Open(folder_));
    runtime_->LoadScene(game::BuildGameScene());
    autopilot_ = std::make_unique<game::Autopilot>(*runtime_);
  }
  ~HeadlessGame() {
    autopilot_.reset();
    runtime_.reset();
    trace_.reset();
    std::filesystem::remove_all(folder_);
  }

  // One frame as the script driver runs it: the input, the autopilot when it plays, the frame.
  void Frame(bool autoplay) {
    runtime_->input().BeginFrame();
    if (autoplay) autopilot_->Play();
    runtime_->Frame(kFrame);
  }
  const game::Autopilot& autopilot() const { return *autopilot_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::TraceWriter> trace_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<game::Autopilot> autopilot_;
};

// Every frame of the autopilot's play: the menu taps, loading waits, countdowns, running with
// its swipes and pickups, deaths, revives, game overs with their settings writes, restarts.
void BM_AutoplayFrame(benchmark::State& state) {
  HeadlessGame game;
  for (int i = 0; i < 60 * 20; ++i) game.Frame(true);  // into the first run
  for (auto _ : state) game.Frame(true);
  state.SetItemsProcessed(state.iterations());
  state.counters["runsEnded"] = game.autopilot().stats().runs;
}
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The main menu left alone.
void BM_MenuIdleFrame(benchmark::State& state) {
  HeadlessGame game;
  for (int i = 0; i < 60 * 3; ++i) game.Frame(false);
  for (auto _ : state) game.Frame(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuIdleFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
