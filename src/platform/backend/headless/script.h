#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/operations.h"
#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"

namespace engine {

// What a script may hold: past these a script is refused, naming the line, rather than
// asking for memory (or frames queued for one swipe) without end.
inline constexpr std::size_t kMaxScriptBytes = 8u << 20;
inline constexpr std::size_t kMaxScriptLineBytes = 4096;
inline constexpr std::size_t kMaxScriptCommands = 200000;
inline constexpr double kMaxWaitSeconds = 1e7;  // as --seconds: frame counts stay exact
inline constexpr int kMaxSwipeMilliseconds = 60000;
inline constexpr float kMaxSwipePixels = 100000.0f;

// The commands of a headless script (docs/harness.md). Only wait and frames advance time;
// the others act at the current frame.
struct WaitCommand {
  double seconds = 0.0;
};
struct FramesCommand {
  long long count = 0;
};
struct PressCommand {
  std::string className;
  std::string operation;
  OpArg arg;            // none, a bool, an int or the text
  std::string argText;  // the argument as written, for operations that take a string
};
struct KeyCommand {
  Key key = Key::kBack;
  bool onlyNamed = false;  // `key named NAME`: a key that only names itself
  std::string name;        // the key's name as the keyboard gives it ("Up", "Escape", "Space")
};
struct TiltCommand {
  glm::vec3 gravity{0.0f, 0.0f, -1.0f};
};
struct ContactCommand {
  std::string tag;
  std::string name;  // the tag when the script names none
};
struct PrefSetCommand {
  std::string key;
  SettingsStore::Type type = SettingsStore::Type::kInt;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};
// Whether the ad stand-in has that kind of advertisement ready.
struct AdsCommand {
  enum class Kind { kRewarded, kInterstitial };
  Kind kind = Kind::kRewarded;
  bool ready = true;
};
// One finger from the screen centre, PIXELS up or down over MS milliseconds, then lifted.
struct SwipeCommand {
  bool up = true;
  float pixels = 300.0f;
  int milliseconds = 100;
};
// A raw touch event in screen pixels, origin at the top-left corner, y down.
struct TouchCommand {
  TouchPhase phase = TouchPhase::kBegan;
  glm::vec2 position{0.0f};
  int finger = 0;
};
// A mouse button goes down this frame: the secondary one (1) for `click right`.
struct ClickCommand {
  int button = 1;
};
// Writes the current frame as a PNG; only the window has frames to write.
struct CaptureCommand {
  std::string path;
};
// Switches the autopilot on or off.
struct AutoplayCommand {
  bool on = true;
};
// A player's tap on the shown control whose object has this name.
struct TapCommand {
  std::string name;
};
// The network reachability the platform reports from now on.
struct NetworkCommand {
  bool reachable = true;
};
struct SnapshotCommand {};
struct QuitCommand {};

using ScriptAction = std::variant<WaitCommand, FramesCommand, PressCommand, KeyCommand, TiltCommand,
                                  ContactCommand, PrefSetCommand, AdsCommand, SwipeCommand,
                                  TouchCommand, ClickCommand, CaptureCommand, AutoplayCommand,
                                  TapCommand, NetworkCommand, SnapshotCommand, QuitCommand>;

struct ScriptCommand {
  int line = 0;  // 1-based line of the script it came from
  ScriptAction action;
};

struct ScriptError {
  std::string file;
  int line = 0;
  std::string reason;           // what was expected and what was found
  std::string Message() const;  // "FILE:LINE: reason"
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;  // the first bad line; then commands is empty
};

// Parses a whole script. A script with any bad line is rejected as a whole, so that nothing
// runs from a script that would stop halfway.
ParsedScript ParseScript(std::string_view text, std::string_view fileName);

}  // namespace engine
