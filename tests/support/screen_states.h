#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pickups/player_pick_ups.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "platform/ui/widgets.h"
#include "progress/data_manager.h"
#include "progress/objective_manager.h"
#include "progress/score_manager.h"
#include "run/player_save_me.h"
#include "run/timer.h"
#include "scenes/front_layout.h"
#include "scenes/game_scene.h"

namespace game::testing {

// The screens of the interface, each brought up in a runtime the caller prepared (its
// settings and language): visit loads a scene and hands every screen it shows, by name, with
// the object its texts are under. Every panel of the boot and the game scenes is a screen of
// its own, shown on its own; the states below add what only the game's play fills in.
struct ScreenState {
  using Visitor = std::function<void(const std::string& screen, const engine::GameObject& root)>;
  std::string name;
  std::function<void(engine::Runtime&, const Visitor&)> visit;
};

namespace screens {

inline void Frames(engine::Runtime& runtime, int n) {
  for (int i = 0; i < n; ++i) {
    runtime.input().BeginFrame();
    runtime.Frame(1.0 / 60.0);
  }
}

// Shows the object and whatever above it is hidden, lets two frames fill it in, hands it
// over, then hides again what it showed.
inline void Showing(engine::Runtime& runtime, engine::GameObject& object,
                    const std::function<void()>& look) {
  std::vector<engine::GameObject*> shown;
  for (engine::GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (!o->activeSelf()) {
      o->SetActive(true);
      shown.push_back(o);
    }
  }
  Frames(runtime, 2);
  look();
  for (engine::GameObject* o : shown) o->SetActive(false);
  Frames(runtime, 1);
}

inline engine::GameObject* Find(engine::Scene& scene, std::string_view name) {
  for (const auto& object : scene.objects())
    if (object->name() == name && !object->isDestroyed()) return object.get();
  return nullptr;
}

// Every panel of the scene, one at a time.
inline void EachPanel(engine::Runtime& runtime, const ScreenState::Visitor& visit) {
  std::vector<engine::GameObject*> panels;
  for (const auto& object : runtime.scene()->objects())
    if (!object->panelName().empty() && !object->isDestroyed()) panels.push_back(object.get());
  for (engine::GameObject* panel : panels) {
    if (panel->isDestroyed()) continue;
    Showing(runtime, *panel, [&] { visit(panel->panelName(), *panel); });
  }
}

}  // namespace screens

inline std::vector<ScreenState> ScreenStates() {
  using screens::Find;
  using screens::Frames;
  return {
      {"boot",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildBootScene());
         Frames(runtime, 1);
         screens::EachPanel(runtime, visit);
       }},
      {"game",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 1);
         screens::EachPanel(runtime, visit);
       }},
      // With a best run to race: the menu and the game over with their "Race your best".
      {"a best run to race",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 1);
         runtime.recorder().BeginRun(1);
         runtime.recorder().EndRun(400, 100, "gameover");
         for (const char* panel : {"_MainMenu", "_GameOver"}) {
           engine::GameObject* object = Find(*runtime.scene(), panel);
           if (object == nullptr) continue;
           screens::Showing(runtime, *object,
                            [&] { visit(std::string(panel) + " with a race", *object); });
         }
       }},
      // The game over panel with the picture of each cause of death.
      {"causes of death",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 1);
         engine::GameObject* over = Find(*runtime.scene(), "_GameOver");
         engine::GameObject* death = Find(*runtime.scene(), "DeathImage");
         if (over == nullptr || death == nullptr) return;
         for (const char* sprite : {"death_hit", "death_water", "death_caught"}) {
           death->GetComponent<engine::Image>()->sprite = sprite;
           screens::Showing(runtime, *over,
                            [&] { visit(std::string("_GameOver ") + sprite, *over); });
         }
       }},
      // What the run fills in: the save-me question, the daily bonus question, the
      // countdown's last word, the power-ups' captions, the best-score popup and the cleared
      // objectives.
      {"run",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         engine::Scene& scene = *runtime.scene();
         const auto look = [&](const char* screen, const char* panel) {
           if (engine::GameObject* object = Find(scene, panel)) {
             Frames(runtime, 1);
             visit(screen, *object);
           }
         };
         if (auto* saveMe = scene.FindObjectOfType<PlayerSaveMe>(true)) {
           saveMe->ShowSaveMePanel();
           look("save me", "_SaveMePanel");
           saveMe->NotRevive();
           saveMe->playDailyBonusVideo();
           look("daily bonus question", "rewardedVideoCinfirmationPanel");
         }
         if (Timer* timer = Timer::time) {
           timer->StartTimer();
           for (int i = 0; i < 60 * 4 && timer->timerText->text.size() < 3; ++i) Frames(runtime, 1);
           look("countdown", "timerText");
         }
         if (auto* pickUps = scene.FindObjectOfType<_Player_PickUps>(true)) {
           for (const char* caption : {"Speed Booster", "Shield", "2x", "100 Coins"}) {
             pickUps->PowerUpTextShow(caption);
             look("power-up caption", "powerUpText");
           }
         }
         if (_ScoreManager* score = _ScoreManager::Instance) {
           engine::GameObject& best = score->BestScoreText->gameObject();
           engine::SetWordsOf(*score->BestScoreText, "New best score: {}", 412345);
           screens::Showing(runtime, best, [&] { visit("best-score popup", best); });
         }
         if (engine::GameObject* cleared = Find(scene, "_ShowObjPanel")) {
           cleared->SetActive(true);
           ObjectiveManager& objectives = *scene.FindObjectOfType<ObjectiveManager>(true);
           const std::pair<int, const char*> completions[] = {{2000, "Distance"},
                                                              {1500, "Coins"},
                                                              {200000, "Points"},
                                                              {7, "Magnet"},
                                                              {10, "RedDiamond"}};
           for (const auto& [value, kind] : completions) {
             objectives.index = 0;
             objectives.UpdateShowObjective(value, kind);
             look("objectives cleared", "_ShowObjPanel");
           }
         }
       }},
      // The menu's daily area once today's challenge is done: the time to the next one and
      // the reward to collect.
      {"daily challenge done",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         engine::GameObject* menu = Find(*runtime.scene(), "_MainMenu");
         if (menu == nullptr || DataManager::data == nullptr) return;
         DataManager::data->isChallengeComplete(true);
         menu->SetActive(false);  // shown again, the area looks at the challenge
         Frames(runtime, 1);
         menu->SetActive(true);
         Frames(runtime, 2);
         visit("_MainMenu with the daily challenge done", *menu);
       }},
      // Large coin totals on the menu's counter and the store's balance: each drawn smaller
      // to fit its box if it must, never under the coin beside it.
      {"coin totals",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         _ScoreManager* score = _ScoreManager::Instance;
         if (score == nullptr || DataManager::data == nullptr) return;
         for (const int total : {999, 12345, 1234567}) {
           DataManager::data->TotalCoins(total);
           score->TotalCoinsUpdate(total);
           for (const char* panel : {"_MainMenu", "StoreScreen"}) {
             engine::GameObject* object = Find(*runtime.scene(), panel);
             if (object == nullptr) continue;
             screens::Showing(runtime, *object, [&] {
               visit(std::string(panel) + " with " + std::to_string(total) + " coins", *object);
             });
           }
         }
       }},
      // Today's challenge done and a best run to race at once: the daily area's clock and
      // reward with "Race your best" in the game's name's place.
      {"daily challenge done and a best run to race",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         engine::GameObject* menu = Find(*runtime.scene(), "_MainMenu");
         if (menu == nullptr || DataManager::data == nullptr) return;
         runtime.recorder().BeginRun(1);
         runtime.recorder().EndRun(400, 100, "gameover");
         DataManager::data->isChallengeComplete(true);
         menu->SetActive(false);
         Frames(runtime, 1);
         menu->SetActive(true);
         Frames(runtime, 2);
         visit("_MainMenu with the daily challenge done and a race", *menu);
       }},
      // The leaderboard screen before any score.
      {"empty leaderboard",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         engine::Invoke({"Timer", "LeaderBoardCallBack", {}});
         Frames(runtime, 3);
         if (engine::GameObject* screen = Find(*runtime.scene(), "gamesServicesScreen"))
           visit("empty gamesServicesScreen", *screen);
       }},
      // The leaderboard screen with scores, the newest marked.
      {"leaderboard",
       [](engine::Runtime& runtime, const ScreenState::Visitor& visit) {
         runtime.LoadScene(BuildGameScene());
         Frames(runtime, 2);
         for (int score : {1200, 45000, 800})
           engine::Games().ReportScore("MDLB_best_score_01", score);
         Frames(runtime, 2);
         engine::Invoke({"Timer", "LeaderBoardCallBack", {}});
         Frames(runtime, 3);
         if (engine::GameObject* screen = Find(*runtime.scene(), "gamesServicesScreen"))
           visit("gamesServicesScreen", *screen);
       }},
  };
}

}  // namespace game::testing
