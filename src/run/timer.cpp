/*
 * Counts the player into a run. StartTimer and RestartWait both call BeginCountdown, which hides
 * her, locks the HUD and mutes the gameplay sounds, and then start a routine that writes 3, 2, 1
 * and "Go!!" a second apart, calls EndCountdown and only then gives the path its speed. The two
 * routines differ mainly in that speed: the saved currentSpeed or a fixed starting one. The
 * remaining handlers open and answer the consent question and pass the leaderboard button on.
 */
#include "run/timer.h"

#include "frontend/sound_manager.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
#include "runner/player_movement.h"
#include "services/google_game_center.h"
#include "world/path_manager.h"

namespace game {

Timer* Timer::time = nullptr;

namespace {
constexpr double kStepSeconds = 1.0;
constexpr float kRunStartSpeed = 2.0f;
}  // namespace

const engine::OperationTable& Timer::operations() const {
  static const auto table = engine::OperationTable::Of<Timer>(
      "Timer",
      {{"StartTimer", &Timer::StartTimer},
       {"RestartWait", &Timer::RestartWait},
       {"OnWithdrawButtonClicked", &Timer::OnWithdrawButtonClicked},
       {"OnSettingsYesClicked", &Timer::OnSettingsYesClicked},
       {"OnSettingsNoClicked", &Timer::OnSettingsNoClicked},
       {"LeaderBoardCallBack", &Timer::LeaderBoardCallBack}},
      [] { return time; });
  return table;
}

void Timer::OnCreate() { time = this; }

void Timer::OnDestroyed() {
  if (time == this) time = nullptr;
}

void Timer::StartTimer() {
  BeginCountdown();
  StartRoutine(WaitTimer());
}

void Timer::RestartWait() {
  BeginCountdown();
  StartRoutine(WaitTime());
}

// She stands through the countdown: the death pose her showing asks for is dropped before
// she is drawn.
void Timer::BeginCountdown() {
  // A count and not a flag: when two countdowns overlap it goes 1, 2, 1, 0, so counting() stays
  // true until the last one ends.
  ++countdowns_;
  hud->interactable = false;
  Player->SetActive(false);
  if (PlayerMovement::instance != nullptr) PlayerMovement::instance->StandUp();
  timerText->gameObject().SetActive(true);
  _SoundManager::Instance->Pause_Resume_GameplaySounds(true);
}

void Timer::EndCountdown() {
  --countdowns_;
  timerText->gameObject().SetActive(false);
  Player->SetActive(true);
  hud->interactable = true;
}

engine::Routine Timer::WaitTimer() {
  for (int n = 3; n > 0; --n) {
    timerText->text = std::to_string(n);
    _SoundManager::Instance->TickSound();
    co_await engine::Wait(kStepSeconds);
  }
  _SoundManager::Instance->TickSound();  // before the text, in this variant
  engine::SetWords(*timerText, "Go!!");
  co_await engine::Wait(kStepSeconds);
  // Four waits of kStepSeconds, 4 seconds in all, have passed by now. No co_await follows, so
  // showing her, setting the speed and unmuting happen in one go, with no frame between them.
  EndCountdown();
  PathManager::get->speed = PathManager::get->currentSpeed;
  _SoundManager::Instance->Pause_Resume_GameplaySounds(false);
}

engine::Routine Timer::WaitTime() {
  for (int n = 3; n > 0; --n) {
    timerText->text = std::to_string(n);
    _SoundManager::Instance->TickSound();
    co_await engine::Wait(kStepSeconds);
  }
  engine::SetWords(*timerText, "Go!!");
  _SoundManager::Instance->TickSound();  // after the text, in this variant
  co_await engine::Wait(kStepSeconds);
  EndCountdown();
  _SoundManager::Instance->Pause_Resume_GameplaySounds(false);
  // Fixed, so a new run does not pick up currentSpeed the way WaitTimer does.
  PathManager::get->speed = kRunStartSpeed;
}

void Timer::OnWithdrawButtonClicked() { SettingsPopup->SetActive(true); }

void Timer::OnSettingsNoClicked() { SettingsPopup->SetActive(false); }

void Timer::OnSettingsYesClicked() {
  SettingsPopup->SetActive(false);
  GDPRPopup->SetActive(true);
  // Both buttons are shown and both After objects hidden explicitly, so the popup opens the same
  // way whatever an earlier answer left behind.
  AccetptButton->SetActive(true);
  AfterAccetpt->SetActive(false);
  OkButton->SetActive(true);
  AfterOk->SetActive(false);
  // Stored as unanswered, so that a withdrawal outlives the launch: the next start asks again
  // before any ad call.
  engine::Prefs().SetInt(keys::kGDRPEnable, 0);
  engine::Ads().Initialize(false);
}

void Timer::LeaderBoardCallBack() {
  // Without a GoogleGameCenter object the button does nothing.
  if (GoogleGameCenter* games = GoogleGameCenter::Instance()) games->OnGPSShowScoreClicked();
}

}  // namespace game
