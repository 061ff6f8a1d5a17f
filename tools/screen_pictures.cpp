// Pictures of every screen of the interface in the game window: the menu as it starts, then
// each panel of the game scene shown on its own over the world, in a language and at a text
// size, as PNGs named after the panels. For looking at layouts (text sizes, languages, screen
// sizes) without playing to each screen.
//   meadow-dash-screen-pictures FOLDER [WIDTHxHEIGHT] [LANGUAGE] [TEXT PERCENT]
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
#include "scenes/game_scene.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// The panels of the scene, in creation order (as the layout check goes through them).
std::vector<GameObject*> Panels(engine::Scene& scene) {
  std::vector<GameObject*> panels;
  for (const auto& object : scene.objects())
    if (!object->panelName().empty() && !object->isDestroyed()) panels.push_back(object.get());
  return panels;
}

// Shows one panel at a time, with whatever above it was hidden; the time stands still.
class ScreenStage : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override {
    static const auto table =
        engine::OperationTable::Of<ScreenStage>("ScreenStage", {{"Show", &ScreenStage::Show}});
    return table;
  }

  void Show(int index) {
    for (GameObject* o : shown_) o->SetActive(false);
    shown_.clear();
    const std::vector<GameObject*> panels = Panels(gameObject().scene());
    if (index < 0 || static_cast<std::size_t>(index) >= panels.size()) return;
    for (GameObject* o = panels[static_cast<std::size_t>(index)]; o != nullptr;
         o = o->parentObject()) {
      if (!o->activeSelf()) {
        o->SetActive(true);
        shown_.push_back(o);
      }
    }
  }

 private:
  std::vector<GameObject*> shown_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: meadow-dash-screen-pictures FOLDER [WIDTHxHEIGHT] [LANGUAGE] "
                 "[TEXT PERCENT]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  int width = 540, height = 960;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
  const std::string language = argc > 3 ? argv[3] : "English";
  const int percent = argc > 4 ? std::atoi(argv[4]) : 100;
  fs::create_directories(folder);
  std::string error;
  auto window = engine::sdl::GameWindow::Open(width, height, error);
  if (!window) {
    std::fprintf(stderr, "screen pictures: no window (%s)\n", error.c_str());
    return 2;
  }
  engine::Log::SetEchoToStderr(false);
  engine::Runtime runtime(7);
  engine::Prefs().SetInt(game::keys::kTextScale, percent);
  runtime.app().services().SetLocalization(
      std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang"), language));
  window->Attach(runtime);
  runtime.LoadScene(game::BuildGameScene());
  runtime.scene()->CreateObject("ScreenStage").AddComponent<ScreenStage>();
  std::string text = fmt::format("wait 5\ncapture {}\n", (folder / "00-menu.png").string());
  const std::vector<GameObject*> panels = Panels(*runtime.scene());
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const fs::path file = folder / fmt::format("{:02}-{}.png", i + 1, panels[i]->panelName());
    text += fmt::format("press ScreenStage.Show {}\nwait 1\ncapture {}\n", i, file.string());
  }
  // Last, the leaderboard over the menu.
  text += fmt::format(
      "press ScreenStage.Show -1\npress Timer.LeaderBoardCallBack\nwait 1\ncapture {}\n",
      (folder / "99-leaderboard.png").string());
  const engine::ParsedScript script = engine::ParseScript(text + "quit\n", "screen pictures");
  if (script.error) {
    std::fprintf(stderr, "%s\n", script.error->Message().c_str());
    return 1;
  }
  engine::ScriptDriverOptions options;
  options.gameSnapshot = game::WriteGameSnapshot;
  window->Play(runtime, options, &script.commands);
  std::printf("screen pictures: %zu in %s\n", panels.size() + 1, folder.c_str());
  return 0;
}
