#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace game {

// The interface's way to the replays: "Watch replay" at a game over (the run just ended) and
// "Watch the best run" on the stats screen. Each is shown only while its file exists, and
// never inside a replay. In the window the launch gives way to the replay and comes back at
// the menu; headless there is nothing to watch it in.
class ReplayControls : public engine::Behaviour {
 public:
  std::vector<engine::GameObject*> watchLastButtons;  // the game over's, the objectives panel's
  engine::GameObject* watchBestButton = nullptr;
  // Places the stats screen's buttons and lines again when "Watch the best run" shows or hides.
  std::function<void()> layOutBest;

  const engine::OperationTable& operations() const override;

  void WatchLastRun();
  void WatchBestRun();

 protected:
  // Every frame: which of the buttons have a file to play.
  void OnFrame() override;

 private:
  static void Watch(const std::filesystem::path& file);
};

}  // namespace game
