// The script parser, and the scripts it reads played in the game. Most inputs are turned into
// scripts of valid commands that name the scene's own operations, controls and tags (see
// script_lines.h), which must all parse and are then played at the menu, at the start of a
// run or in a run well under way: taps, presses, swipes, contacts, autoplay, the network and
// ads switched, as a harness script would. Each plays on a fresh copy of a game built once for
// its starting state (see forked_games.h). The rest are read as any text, which is either a
// list of commands whose values the driver can use as they are, or an error naming a line of
// the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "autopilot/autopilot.h"
#include "forked_games.h"
#include "fuzz_support.h"
#include "game_under_fuzz.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "script_lines.h"

namespace {

constexpr int kMaxLines = 64;
constexpr int kFrameBudget = 90;  // what an input's waits may ask for

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Values the driver turns into frame counts, positions and readings must be usable numbers.
bool Usable(const engine::ScriptAction& action) {
  if (const auto* wait = std::get_if<engine::WaitCommand>(&action))
    return std::isfinite(wait->seconds) && wait->seconds >= 0.0 &&
           wait->seconds <= engine::kMaxWaitSeconds;
  if (const auto* frames = std::get_if<engine::FramesCommand>(&action)) return frames->count >= 0;
  if (const auto* swipe = std::get_if<engine::SwipeCommand>(&action))
    return std::isfinite(swipe->pixels) && swipe->pixels <= engine::kMaxSwipePixels &&
           swipe->milliseconds > 0 && swipe->milliseconds <= engine::kMaxSwipeMilliseconds;
  if (const auto* touch = std::get_if<engine::TouchCommand>(&action))
    return Finite(touch->position);
  if (const auto* tilt = std::get_if<engine::TiltCommand>(&action)) return Finite(tilt->gravity);
  return true;
}

void CheckParsed(const engine::ParsedScript& script) {
  if (script.error) {
    if (!script.commands.empty() || script.error->line < 1 || script.error->Message().empty())
      std::abort();
    return;
  }
  for (const engine::ScriptCommand& command : script.commands) {
    if (command.line < 1 || !Usable(command.action)) std::abort();
  }
}

// The names of the keeper's scene, read once it is built.
meadow_fuzz::SceneNames names;

// Turns the input into a script of the scene's own names, which must parse, and plays it;
// whether a frame ran with the path moving.
bool PlayScript(engine::Runtime& runtime, const std::uint8_t* data, std::size_t size) {
  meadow_fuzz::Bytes in(data, size);
  in.Byte();  // the mode and the starting state, chosen by the fuzzer's process
  std::string text;
  int frames = 0;
  bool snapshot = false;
  for (int line = 0; line < kMaxLines && !in.empty(); ++line) {
    std::string next = meadow_fuzz::ScriptLine(in, names, frames, kFrameBudget);
    // One snapshot a script: a snapshot took about a third of a copy's time, and a second one
    // in the same short script reads the same code again (it stays, as a comment).
    if (next == "snapshot" && std::exchange(snapshot, true)) next = "# snapshot";
    text += next + "\n";
  }
  const engine::ParsedScript script = engine::ParseScript(text, "generated.txt");
  // Every generated line is a valid command: a refusal is a fault of the parser (or of the
  // generator's idea of the language).
  if (script.error) {
    std::fprintf(stderr, "%s\n", script.error->Message().c_str());
    std::abort();
  }
  CheckParsed(script);
  bool running = false;
  game::Autopilot autopilot(runtime);
  engine::ScriptDriverOptions options;
  options.gameSnapshot = game::WriteGameSnapshot;
  options.autoplay = [&autopilot] { autopilot.Play(); };
  options.beforeFrame = [&] { running = running || game::PathIsMoving(); };
  engine::ScriptDriver(runtime, options).Run(script.commands);
  return running;
}

meadow_fuzz::ForkedGames<3>* games = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static meadow_fuzz::ForkedGames<3> forked(meadow_fuzz::GameStates(
      PlayScript,
      [](engine::Runtime& runtime) { names = meadow_fuzz::SceneNames::Of(*runtime.scene()); }));
  games = &forked;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t mode = size > 0 ? data[0] : 0;
  if (mode % 8 == 0) {
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size > 0 ? size - 1 : 0);
    CheckParsed(engine::ParseScript(text, "fuzz.txt"));
    return 0;
  }
  games->Run(meadow_fuzz::StateOf(mode / 8), data, size);
  return 0;
}

// (a text for the parser alone, mode 0 in eight, stays one)
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  return meadow_fuzz::MutateDrawingStates(data, size, maxSize, seed,
                                          [](std::uint8_t* input, std::uint8_t draw) {
                                            if (input[0] % 8 != 0)
                                              input[0] = (draw % 6) * 8 + input[0] % 8;
                                          });
}
