#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace game {

// The 3-2-1-"Go!!" countdown before play starts or resumes, with the path stopped and the
// game's sounds muted. Also holds the privacy-settings handlers and the leaderboard button.
class Timer : public engine::Behaviour {
 public:
  static Timer* time;  // the countdown of the game scene

  engine::Text* timerText = nullptr;            // the countdown text, shown while it runs
  engine::GameObject* Player = nullptr;         // hidden while the countdown runs
  engine::GameObject* SettingsPopup = nullptr;  // "withdraw consent?" question
  engine::GameObject* GDPRPopup = nullptr;      // the consent popup
  engine::GameObject* AccetptButton = nullptr;
  engine::GameObject* AfterAccetpt = nullptr;
  engine::GameObject* OkButton = nullptr;
  engine::GameObject* AfterOk = nullptr;
  engine::CanvasGroup* hud = nullptr;  // locked during the countdown

  const engine::OperationTable& operations() const override;

  // Countdown that ends by restoring the speed saved when the path stopped (pause, revive).
  void StartTimer();
  // Countdown that ends by setting the path speed to 2 (a new run).
  void RestartWait();
  // A countdown is on: play has not started yet, so nothing of the run is counted.
  bool counting() const { return countdowns_ > 0; }
  void OnWithdrawButtonClicked();
  void OnSettingsYesClicked();
  void OnSettingsNoClicked();
  void LeaderBoardCallBack();

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void BeginCountdown();
  void EndCountdown();
  engine::Routine WaitTimer();
  engine::Routine WaitTime();

  int countdowns_ = 0;  // running countdowns; a second start while one runs is not refused
};

}  // namespace game
