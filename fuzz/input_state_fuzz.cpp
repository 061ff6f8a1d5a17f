// The input state of a running game: touches (anywhere, any finger, in any order), tilt
// readings (extreme and not-a-number ones included), keys and swipes, fed through the
// harness's driver to the game scene at the menu, at the start of a run or in a run well
// under way. Nothing a device can report may crash the game.
//
// Every input plays on a fresh copy of a game built once for its starting state (see
// forked_games.h), so an input does the same whatever ran before it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "forked_games.h"
#include "fuzz_support.h"
#include "game_under_fuzz.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"

namespace {

constexpr int kWidth = meadow_fuzz::kScreenWidth;
constexpr int kHeight = meadow_fuzz::kScreenHeight;
constexpr std::size_t kMaxCommands = 16;
constexpr int kMaxFrames = 4;  // an input's frames: a short burst of a player's hands

using meadow_fuzz::Bytes;

// A coordinate on the screen most of the time, and now and then far off it.
float Coordinate(Bytes& in, int extent) {
  const std::uint16_t raw = in.Short();
  if (raw >= 0xfff0) return in.Float();
  return static_cast<float>(raw % (extent + 64)) - 32.0f;
}

// A reading in units of gravity: within +-4 g, or any float at all.
float Reading(Bytes& in) {
  const std::uint8_t raw = in.Byte();
  if (raw == 0xff) return in.Float();
  return (static_cast<float>(raw) - 127.0f) / 32.0f;
}

engine::ScriptAction Touch(Bytes& in, engine::TouchPhase phase) {
  engine::TouchCommand touch;
  touch.phase = phase;
  touch.position = {Coordinate(in, kWidth), Coordinate(in, kHeight)};
  touch.finger = in.Byte() % 4;
  return touch;
}

engine::ScriptAction Next(Bytes& in) {
  switch (in.Byte() % 8) {
    case 0: return Touch(in, engine::TouchPhase::kBegan);
    case 1: return Touch(in, engine::TouchPhase::kMoved);
    case 2: return Touch(in, engine::TouchPhase::kEnded);
    case 3: return engine::TiltCommand{{Reading(in), Reading(in), Reading(in)}};
    case 4: return engine::KeyCommand{static_cast<engine::Key>(in.Byte() % 5)};
    case 5: {
      engine::SwipeCommand swipe;
      swipe.up = in.Byte() % 2 == 0;
      swipe.pixels = static_cast<float>(in.Short() % 2000);
      swipe.milliseconds = in.Byte() % 250;
      return swipe;
    }
    case 6: return engine::FramesCommand{1 + in.Byte() % 2};
    default: return engine::SnapshotCommand{};
  }
}

// The input's commands; its frames (and the frames swipes ask for) stay within kMaxFrames.
// One snapshot an input: the snapshot commands took a third of a copy's time, and a second
// one in the same few frames reads the same code again.
std::vector<engine::ScriptCommand> Commands(Bytes& in) {
  std::vector<engine::ScriptCommand> commands;
  long long frames = 0;
  bool snapshot = false;
  while (!in.empty() && commands.size() < kMaxCommands && frames < kMaxFrames) {
    engine::ScriptAction action = Next(in);
    if (std::holds_alternative<engine::SnapshotCommand>(action)) {
      if (snapshot) continue;
      snapshot = true;
    } else if (auto* swipe = std::get_if<engine::SwipeCommand>(&action)) {
      swipe->milliseconds = std::min(swipe->milliseconds, 1000 * kMaxFrames / 60);
    } else if (auto* some = std::get_if<engine::FramesCommand>(&action)) {
      some->count = std::min<long long>(some->count, kMaxFrames - frames);
      frames += some->count;
    }
    commands.push_back({static_cast<int>(commands.size()) + 1, std::move(action)});
  }
  commands.push_back({static_cast<int>(commands.size()) + 1, engine::FramesCommand{1}});
  return commands;
}

// Touches as the window hands them on: one finger at a time works the interface, and a finger
// whose press the interface took does not reach the input state until it lifts.
class InterfaceFirst {
 public:
  explicit InterfaceFirst(engine::Runtime& runtime) : runtime_(runtime) {}

  void operator()(engine::TouchPhase phase, glm::vec2 pixel, int finger) {
    engine::Scene& scene = *runtime_.scene();
    const glm::vec2 screen(kWidth, kHeight);
    if (phase == engine::TouchPhase::kBegan) {
      const bool free = pointerFinger_ < 0;
      taken_[finger] = free && pointer_.Down(scene, pixel, screen);
      if (taken_[finger]) pointerFinger_ = finger;
    } else if (finger == pointerFinger_) {
      if (phase == engine::TouchPhase::kMoved) pointer_.Move(scene, pixel, screen);
      if (phase == engine::TouchPhase::kEnded) {
        pointer_.Up(scene, pixel, screen);
        pointerFinger_ = -1;
      }
    }
    const bool taken = taken_[finger];
    if (phase == engine::TouchPhase::kEnded) taken_.erase(finger);
    if (!taken) runtime_.input().TouchEvent(phase, pixel, finger);
  }

 private:
  engine::Runtime& runtime_;
  engine::ui::Pointer pointer_;
  int pointerFinger_ = -1;
  std::map<int, bool> taken_;
};

// Plays the input's commands on the copy's game; whether a frame ran with the path moving.
bool PlayInput(engine::Runtime& runtime, const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  in.Byte();  // the starting state, chosen by the fuzzer's process
  InterfaceFirst touches(runtime);
  bool running = false;
  engine::ScriptDriverOptions options;
  options.gameSnapshot = game::WriteGameSnapshot;
  options.touch = [&](engine::TouchPhase phase, glm::vec2 pixel, int finger) {
    touches(phase, pixel, finger);
  };
  options.beforeFrame = [&] { running = running || game::PathIsMoving(); };
  engine::ScriptDriver driver(runtime, options);
  driver.Run(Commands(in));
  return running;
}

meadow_fuzz::ForkedGames<3>* games = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static meadow_fuzz::ForkedGames<3> forked(meadow_fuzz::GameStates(PlayInput));
  games = &forked;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  games->Run(meadow_fuzz::StateOf(size > 0 ? data[0] : 0), data, size);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  return meadow_fuzz::MutateDrawingStates(
      data, size, maxSize, seed,
      [](std::uint8_t* input, std::uint8_t draw) { input[0] = draw % 6; });
}
