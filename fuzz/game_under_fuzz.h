#pragma once

// The game the targets that play it start each input from (see forked_games.h): built once
// in its keeper process, at the menu or in a run, and copied for every input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "autopilot/autopilot.h"
#include "forked_games.h"
#include "fuzz_support.h"
#include "platform/app/text_transfer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace engine {

// The web requests of a fuzzed game (the consent notice's, once an input switches the network
// on) end at once, unanswered, instead of on a worker thread with the web library: a real
// request ends after a time of the world's, so an input would do one thing or another depending
// on when it came back, and fuzzers are not to talk to the world. (Defined here, in the one
// source file of each target that plays the game, in place of the desktop's transport.)
void StartTextTransfer(std::string, TextRequestLimits, std::shared_ptr<TextRequest::State> state) {
  const std::lock_guard lock(state->mutex);
  state->error = "no network in a fuzzed game";
  state->done = true;
}

}  // namespace engine

namespace meadow_fuzz {

inline constexpr int kScreenWidth = 1080;
inline constexpr int kScreenHeight = 1920;

inline void Frames(engine::Runtime& runtime, int n) {
  for (int i = 0; i < n; ++i) {
    runtime.input().BeginFrame();
    runtime.Frame(1.0 / 60.0);
  }
}

// Every trace record serialised as in a run (into nothing), and a digest of them: what an
// input did, for comparing two plays of it.
class DigestTrace : public engine::TraceSink {
 public:
  void Write(const engine::Json& record) override {
    std::string line = record.dump();
    // The process's resident memory is the one field that differs from process to process:
    // left out of the digest (cut from the line: copying a snapshot to drop it and serialising
    // it again cost as much as the first time).
    if (record.contains("residentKb")) {
      const std::size_t at = line.find("\"residentKb\":");
      if (at != std::string::npos) line.erase(at, line.find_first_of(",}", at) - at);
    }
    digest_ = Digest(line.data(), line.size(), digest_);
    if (lines_ != nullptr) std::fprintf(lines_, "%s\n", line.c_str());
  }

  std::uint64_t digest() const { return digest_; }
  void Restart() { digest_ = kDigestStart; }
  void Note(const std::string& line) {
    if (lines_ != nullptr) std::fprintf(lines_, "end %s\n", line.c_str());
  }

 private:
  std::uint64_t digest_ = kDigestStart;
  // MEADOW_FUZZ_TRACE=FILE: the records as digested, to see what an input did.
  std::FILE* lines_ = std::getenv("MEADOW_FUZZ_TRACE") != nullptr
                          ? std::fopen(std::getenv("MEADOW_FUZZ_TRACE"), "a")
                          : nullptr;
};

// The one game of a keeper process.
class GameUnderFuzz {
 public:
  enum class Start { kMenu, kRunStarting, kRunUnderWay };
  static constexpr int kRunStartFrames = 60 * 12;  // the loading panel and the countdown
  static constexpr int kUnderWayFrames = 60 * 30;  // played by the autopilot

  static const char* NameOf(Start start) {
    switch (start) {
      case Start::kMenu: return "menu";
      case Start::kRunStarting: return "start of a run";
      case Start::kRunUnderWay: return "run 30 s in";
    }
    return "?";
  }

  static GameUnderFuzz& Get() {
    static GameUnderFuzz game;
    return game;
  }

  // Builds the game in that state (in the keeper, once).
  void Build(Start start) {
    engine::Log::SetEchoToStderr(false);
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->app().SetScreenSize(kScreenWidth, kScreenHeight);
    runtime_->trace().SetSink(&trace_);
    runtime_->LoadScene(game::BuildGameScene());
    Frames(*runtime_, 1);
    if (start == Start::kMenu) return;
    game::_GameManager::Instance->PlayGame();
    game::_GameManager::Instance->NoButtononLoadingFinal();
    for (int i = 0; i < kRunStartFrames && !game::PathIsMoving(); ++i) Frames(*runtime_, 1);
    if (start == Start::kRunStarting) return;
    game::Autopilot autopilot(*runtime_);
    int frames = 0;
    // (the first run's tutorial holds the path still at its prompts until she answers them)
    for (; frames < kUnderWayFrames && !game::_GameManager::Instance->isPlayerDead; ++frames) {
      runtime_->input().BeginFrame();
      autopilot.Play();
      runtime_->Frame(1.0 / 60.0);
    }
    if (!game::PathIsMoving())
      std::fprintf(stderr, "fuzz: the path is not moving after the autopilot's %d frames\n",
                   frames);
  }

  engine::Runtime& runtime() { return *runtime_; }
  DigestTrace& trace() { return trace_; }

  // What the copy reports once it has played its input.
  Played Result(bool reachedRun) {
    Played played;
    played.reachedRun = reachedRun || game::PathIsMoving();
    played.digest = trace_.digest();
    if (!digests_) return played;
    // The records it wrote, and the game as it left it.
    engine::Json snapshot = engine::Json::object();
    game::WriteGameSnapshot(snapshot);
    snapshot["frame"] = runtime_->frame();
    const std::string last = snapshot.dump();
    played.digest = Digest(last.data(), last.size(), played.digest);
    trace_.Note(last);
    return played;
  }

 private:
  GameUnderFuzz() = default;

  // Only a run that writes the results down needs the digest of the game's end.
  const bool digests_ = std::getenv("MEADOW_FUZZ_RESULTS") != nullptr;
  DigestTrace trace_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// The starting state an input's state byte names: the menu one value in six (its inputs reach
// no run in the few frames they play), the start of a run two and a run under way three.
inline std::size_t StateOf(std::uint8_t byte) {
  static constexpr std::size_t kStates[6] = {0, 1, 2, 2, 1, 2};
  return kStates[byte % 6];
}

// Mutates as libFuzzer does and then, three times in four, draws the input's starting state
// afresh (redraw(data, draw) writes it). The menu's inputs find new interface code so often
// that the corpus, and with it the inputs tried, would otherwise fill with inputs from the
// menu, none of which reaches a run. The state stays a part of the input: a crash reproduces
// from its input alone.
template <class Redraw>
std::size_t MutateDrawingStates(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                unsigned seed, Redraw redraw) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  seed = seed * 2654435761u + 0x9e3779b9u;
  if (size > 0 && (seed >> 30) != 0) redraw(data, static_cast<std::uint8_t>(seed >> 8));
  return size;
}

// The three starting states, each playing its inputs with play(runtime, bytes, size), which
// returns whether a frame ran with the path moving. ready(runtime) runs in the keeper once
// the game is built: what it works out is there for every copy.
template <class PlayInput>
std::array<StartingState, 3> GameStates(PlayInput play,
                                        std::function<void(engine::Runtime&)> ready = {}) {
  std::array<StartingState, 3> states;
  for (int i = 0; i < 3; ++i) {
    const auto start = static_cast<GameUnderFuzz::Start>(i);
    states[static_cast<std::size_t>(i)] = {GameUnderFuzz::NameOf(start),
                                           [start, ready] {
                                             GameUnderFuzz::Get().Build(start);
                                             if (ready) ready(GameUnderFuzz::Get().runtime());
                                           },
                                           [play](const std::uint8_t* data, std::size_t size) {
                                             GameUnderFuzz& game = GameUnderFuzz::Get();
                                             game.trace().Restart();
                                             const bool reached = play(game.runtime(), data, size);
                                             return game.Result(reached);
                                           }};
  }
  return states;
}

}  // namespace meadow_fuzz
