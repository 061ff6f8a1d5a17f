#pragma once

#include <string>

namespace game {

// When a run begins and ends, for the launch's recording: a run is played from Play (or
// Restart) to its game over or the return to the menu. Outside a recorded launch (a replay,
// a test without a recorder) they do nothing.
struct RunRecording {
  static void Started();
  // endedBy: "gameover" or "menu".
  static void Ended(const std::string& endedBy);
};

}  // namespace game
