/*
 * Decides which replay buttons show and hands the chosen recording to the application. The game
 * recorder is asked anew each time, so the code keeps no record of the last or best run itself.
 * OnFrame keeps the buttons in step with the files, and both watch operations end in Watch, which
 * plays only in a drawn window.
 */
#include "replay/replay_controls.h"

#include <fmt/format.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace game {

namespace {

// Empty when no recorder is active or it has no folder. Otherwise the path is only put together,
// so the file may not exist yet.
std::filesystem::path BestFile() {
  const engine::Recorder& recorder = engine::GameRecorder();
  if (!recorder.active() || recorder.folder().empty()) return {};
  return recorder.folder() / engine::Recorder::kBestFile;
}

// True when that changed what shows.
bool ShowIf(engine::GameObject* button, bool shown) {
  if (button == nullptr || button->activeSelf() == shown) return false;
  button->SetActive(shown);
  return true;
}

}  // namespace

const engine::OperationTable& ReplayControls::operations() const {
  using R = ReplayControls;
  static const auto table = engine::OperationTable::Of<R>(
      "ReplayControls", {{"WatchLastRun", &R::WatchLastRun}, {"WatchBestRun", &R::WatchBestRun}});
  return table;
}

void ReplayControls::OnFrame() {
  const engine::Recorder& recorder = engine::GameRecorder();
  for (engine::GameObject* button : watchLastButtons)
    ShowIf(button, recorder.active() && !recorder.lastFile().empty());
  // Looked at only while the stats screen shows it.
  if (watchBestButton != nullptr && watchBestButton->transform().parent() != nullptr &&
      watchBestButton->transform().parent()->gameObject().activeInHierarchy()) {
    // With an error code, exists reports a file system failure as false instead of throwing, and
    // the button is hidden.
    std::error_code error;
    const std::filesystem::path best = BestFile();
    // ShowIf is true only on a change, so the layout runs once per switch and not every frame.
    if (ShowIf(watchBestButton, !best.empty() && std::filesystem::exists(best, error)) &&
        layOutBest)
      layOutBest();
  }
}

void ReplayControls::WatchLastRun() { Watch(engine::GameRecorder().lastFile()); }

void ReplayControls::WatchBestRun() { Watch(BestFile()); }

void ReplayControls::Watch(const std::filesystem::path& file) {
  if (file.empty()) return engine::Log::Warning("replay: there is no run to watch yet");
  if (!engine::Application().drawn()) {
    return engine::Log::Info(
        fmt::format("replay: {} is watched in the window (meadow-dash --replay FILE)",
                    file.filename().string()));
  }
  engine::Application().RequestReplay(file);
}

}  // namespace game
