// The four power-up timers, the resets that end power-ups, and the power bar of
// _Player_PickUps.
#include <algorithm>

#include "pickups/player_pick_ups.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "progress/score_manager.h"
#include "run/game_manager.h"
#include "store/store_managers.h"
#include "world/path_manager.h"

namespace game {

namespace {
constexpr float kBarStep = 0.01f;
constexpr int kBarReward = 100;

// A timer's duration as the store holds it when the timer starts.
float Duration(float _StoreManagers::*field) {
  if (_StoreManagers::instance != nullptr) return _StoreManagers::instance->*field;
  engine::Log::Error("_Player_PickUps: no _StoreManagers; a power-up lasts 10 s");
  return 10.0f;
}
}  // namespace

void _Player_PickUps::StartTimer(engine::Routine timer) {
  std::erase_if(timers_, [this](engine::RoutineHandle h) { return !IsRoutineRunning(h); });
  timers_.push_back(StartRoutine(std::move(timer)));
}

void _Player_PickUps::CancelTimers() {
  for (engine::RoutineHandle handle : timers_) StopRoutine(handle);
  timers_.clear();
}

engine::Routine _Player_PickUps::ResetBoosterTime() {
  co_await engine::Wait(Duration(&_StoreManagers::_BoosterTime));
  PathManager::get->BoosterReset();
  boosterVisual->SetActive(false);
  boostUp = false;
}

engine::Routine _Player_PickUps::ResetShieldTime() {
  co_await engine::Wait(Duration(&_StoreManagers::_ShieldTime));
  shieldVisual->SetActive(false);
  shieldActive = false;
  shieldTimerProtects_ = false;
}

engine::Routine _Player_PickUps::ResetDoubleCoinsTIme() {
  co_await engine::Wait(Duration(&_StoreManagers::_DoubleCoinsDistance));
  doubleCoins = false;
}

engine::Routine _Player_PickUps::ResetMagnetTime() {
  co_await engine::Wait(Duration(&_StoreManagers::_MagnetsTime));
  Magnetpick = false;
  _GameManager::Instance->Magnetpick = false;
  magnetBar->SetActive(false);
  magnetObject->SetActive(false);
}

// boostUp and doubleCoins stay: the delayed reset clears them. The run manager's magnet flag
// is cleared with ours: the magnet's timer is cancelled here, and after a revive from a death
// that did not hide her nothing else would ever end the pull.
void _Player_PickUps::StopMegnet() {
  Magnetpick = false;
  if (_GameManager::Instance != nullptr) _GameManager::Instance->Magnetpick = false;
  shieldActive = false;
  shieldTimerProtects_ = false;
  _girlPlayer->SetActive(true);
  _unicorn->SetActive(false);
  _Boat->SetActive(false);
  boosterVisual->SetActive(false);
  SetFill(0.0f);
  CancelTimers();
}

// Runs 2 s after the runner reappears; a power-up taken meanwhile is cut short, and its timer
// still runs its own end step later.
void _Player_PickUps::ResetPowersOnReturnToMainMenu() {
  shieldActive = false;
  shieldTimerProtects_ = false;
  boostUp = false;
  doubleCoins = false;
  Magnetpick = false;
  shieldVisual->SetActive(false);
  boosterVisual->SetActive(false);
  magnetBar->SetActive(false);
}

float _Player_PickUps::powerBar() const { return fillBarImage->fillAmount; }

void _Player_PickUps::SetFill(float value) {
  fillBarImage->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void _Player_PickUps::PowerBarStep() {
  if (powerBar() >= 1.0f) {
    BarCompleted->SetActive(true);
    fillBarImage->sprite = fillBarCompleted;
    return;
  }
  fillBarImage->sprite = fillBarEmpty;
  SetFill(powerBar() + kBarStep);
}

void _Player_PickUps::TapToGetPower() {
  if (powerBar() < 1.0f) return;
  SetFill(0.0f);
  RandomPowerUpOnBarFill();
  fillBarImage->sprite = fillBarEmpty;
  BarCompleted->SetActive(false);
}

void _Player_PickUps::RandomPowerUpOnBarFill() {
  _ScoreManager::Instance->Coins_Update(kBarReward);
  PowerUpTextShow("100 Coins");
}

}  // namespace game
