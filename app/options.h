#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/clock.h"

namespace app {

// The command line of meadow-dash, as this build accepts it (docs/harness.md).
struct Options {
  bool headless = false;
  bool autoplay = false;   // the autopilot plays from the start
  std::string scriptPath;  // "" = no script, "-" = standard input
  std::string tracePath;   // "" = no trace, "-" = standard output
  double seconds = -1.0;   // < 0: no time limit
  int fps = 60;
  std::optional<std::uint64_t> seed;  // none: taken from the clock
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string dataDir;
  std::string scene = "boot";
  std::string ads = "all";               // what the ad stand-in has ready: all, none or norewarded
  std::string gamesServices = "online";  // online: sign-in succeeds; offline: it fails
  std::string lang = "English";          // the localization package's starting language
  std::optional<engine::LocalDateTime> date;  // none: the machine's local time
  float renderScale = 0.0f;  // the window's world render scale, 0.5 to 1; 0: follows the frames
  std::string replayPath;    // "" = a game of its own; else the recording to play
};

// Reads the command line into options. Returns an exit status when the program must stop at
// once, with its message already printed: 0 after --help or --version, 2 for a bad command
// line. Returns nothing when the game should run.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace app
