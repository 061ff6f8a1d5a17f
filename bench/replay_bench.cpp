// What recording costs: the time a frame's input takes to keep, and the bytes a minute of
// play takes in a replay file, on the input of the autopilot's real play (menu taps, loading,
// countdowns, running with a tilt that changes most frames, swipes, deaths and restarts).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/recorder.h"
#include "scenes/game_scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMinutes = 5;

struct Played {
  std::vector<engine::RecordedStep> steps;
  std::size_t fileBytes = 0;  // the replay file of the whole launch
  std::size_t headerBytes = 0;
};

// Five minutes of the autopilot's play, recorded as the game records it.
const Played& AutopilotPlay() {
  static const Played played = [] {
    engine::Log::SetEchoToStderr(false);
    Played p;
    engine::Runtime runtime(7);
    engine::RecordingStart start;
    start.version = "bench";
    runtime.recorder().Start(start);
    runtime.LoadScene(game::BuildGameScene());
    game::Autopilot autopilot(runtime);
    for (int i = 0; i < 60 * 60 * kMinutes; ++i) {
      runtime.input().BeginFrame();
      autopilot.Play();
      runtime.Frame(kFrame);
    }
    const std::string file = runtime.recorder().FileOf({});
    p.fileBytes = file.size();
    p.headerBytes = file.find('\n', file.find('\n') + 1) + 1;
    const engine::RecordingRead read = engine::ReadRecording(file, "bench");
    if (read.recording) engine::DecodeSteps(read.recording->steps, p.steps);
    return p;
  }();
  return played;
}

// One frame's input (and the pointer events before it) kept by the recorder, compression
// included as it comes.
void BM_RecordFrame(benchmark::State& state) {
  const Played& played = AutopilotPlay();
  engine::Recorder recorder;
  engine::RecordingStart start;
  start.version = "bench";
  recorder.Start(start);
  std::size_t at = 0;
  long long frames = 0;
  for (auto _ : state) {
    for (;;) {
      const engine::RecordedStep& step = played.steps[at];
      at = (at + 1) % played.steps.size();
      if (!step.isFrame) {
        recorder.Event(step.event);
        continue;
      }
      const engine::FrameInput& f = step.frame;
      recorder.Frame(f.frameTime, f.input, f.screenWidth, f.screenHeight);
      break;
    }
    ++frames;
    // A launch is capped; start again before the cap rather than measure a stopped recorder.
    if (recorder.packedBytes() > (std::size_t{6} << 20)) recorder.Start(start);
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kNanosecond)->MinTime(2.0);

// The bytes of a replay file a minute of play adds (the body; the header with the settings
// copy is counted apart). Not a time: one pass, its figures as counters.
void BM_RecordedBytesPerMinute(benchmark::State& state) {
  const Played& played = AutopilotPlay();
  for (auto _ : state) benchmark::DoNotOptimize(played.fileBytes);
  const double body = static_cast<double>(played.fileBytes - played.headerBytes);
  state.counters["bodyBytesPerMinute"] = body / kMinutes;
  state.counters["headerBytes"] = static_cast<double>(played.headerBytes);
  state.counters["frames"] = 60.0 * 60.0 * kMinutes;
}
BENCHMARK(BM_RecordedBytesPerMinute)->Iterations(1);

}  // namespace
