/*
 * Turns the runner's contacts into game effects. OnContactEnter hands the touched object to OnTag,
 * which picks one Take method, or ObstacleDeath, by tag. The Take methods set flags that Protected
 * and later pickups test, switch the visuals, and start a timer routine or a delayed Invoke that
 * undoes the effect. The shield pickup and the unicorn ride share shieldActive, so
 * shieldTimerProtects_ tells whether protection outlives the ride. Hiding the runner chooses the
 * death picture, so deathByHit has to be set before she is deactivated.
 */
#include "pickups/player_pick_ups.h"

#include <algorithm>

#include "frontend/sound_manager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/contact.h"
#include "platform/sdk/localization.h"
#include "progress/milestones.h"
#include "progress/score_manager.h"
#include "run/game_manager.h"
#include "run/player_save_me.h"
#include "runner/player_movement.h"
#include "world/path_manager.h"

namespace game {

_Player_PickUps* _Player_PickUps::pickUps = nullptr;

namespace {
constexpr double kUnicornRide = 10.0;  // seconds of game time
constexpr double kStarShown = 1.0;
constexpr double kCaptionShown = 1.0;
constexpr double kDelayedReset = 2.0;

_SoundManager& Sounds() { return *_SoundManager::Instance; }
void Hide(engine::GameObject* object) { object->SetActive(false); }
void Show(engine::GameObject* object) { object->SetActive(true); }

// Exact values, not thresholds: a counter going 1, 2, 3 reports once, at 2, and counts above 10
// report nothing.
bool MilestoneCount(int count) { return count == 2 || count == 5 || count == 7 || count == 10; }
}  // namespace

const engine::OperationTable& _Player_PickUps::operations() const {
  using P = _Player_PickUps;
  // The last argument yields the current pickUps, which is null before the first frame and again
  // after that object is destroyed.
  static const auto table = engine::OperationTable::Of<P>(
      "_Player_PickUps",
      {{"Dead", &P::Dead},
       {"DefaultPlayer", &P::DefaultPlayer},
       {"Show_Stars", &P::Show_Stars},
       {"OffStar", &P::OffStar},
       {"PowerUpTextShow", &P::PowerUpTextShow},
       {"PowerUpTextClose", &P::PowerUpTextClose},
       {"StopMegnet", &P::StopMegnet},
       {"ResetPowersOnReturnToMainMenu", &P::ResetPowersOnReturnToMainMenu},
       {"TapToGetPower", &P::TapToGetPower},
       {"RandomPowerUpOnBarFill", &P::RandomPowerUpOnBarFill}},
      [] { return pickUps; });
  return table;
}

void _Player_PickUps::OnFirstFrame() {
  pickUps = this;
  Hide(magnetObject);
}

void _Player_PickUps::OnDestroyed() {
  // Only the registered object clears the pointer, so destroying an old runner late leaves a newer
  // one's registration in place.
  if (pickUps == this) pickUps = nullptr;
}

void _Player_PickUps::OnFrame() {
  // Copied every frame instead of at each ride change, so the flag follows whichever method shows
  // or hides the unicorn.
  if (PlayerMovement::instance != nullptr)
    PlayerMovement::instance->isUnicornActive = _unicorn->activeSelf();
}

void _Player_PickUps::OnShown() {
  _CurrentMagnetPickInOneRun = 0;
  _CurrentDiamondPickInOneRun = 0;
  Invoke("ResetPowersOnReturnToMainMenu", kDelayedReset);
}

void _Player_PickUps::OnHidden() {
  if (gameObject().isDestroyed()) return;  // the scene is going away
  shieldTimerProtects_ = false;            // hiding her ended the timers
  const bool many = deathSprites.size() > 1;
  // An obstacle hit takes the first picture and other causes draw from index 1 up. A single
  // picture serves every cause, and with none the image keeps the sprite it has.
  if (deathByHit || !many) {
    if (!deathSprites.empty()) DeathImage->sprite = deathSprites.front();
  } else {
    const int last = static_cast<int>(deathSprites.size());
    DeathImage->sprite = deathSprites[static_cast<std::size_t>(engine::Rng().Range(1, last))];
  }
  _CurrentMagnetPickInOneRun = 0;
  _CurrentDiamondPickInOneRun = 0;
  if (_GameManager::Instance != nullptr) _GameManager::Instance->Magnetpick = false;
  // Cleared only after the picture is chosen, so a later hide from another cause does not get the
  // obstacle picture.
  deathByHit = false;
}

void _Player_PickUps::OnContactEnter(const engine::Contact& contact) {
  if (contact.other != nullptr) OnTag(*contact.other);
}

// The first tag that matches acts; any other tag does nothing.
void _Player_PickUps::OnTag(engine::GameObject& other) {
  const std::string& tag = other.tag();
  if (tag == coinTag) {
    TakeCoin(other);
  } else if (tag == "hurdle") {
    if (!Protected()) ObstacleDeath(true);
  } else if (tag == DevilEmojiTag) {
    if (!Protected()) ObstacleDeath(false);
  } else if (tag == MagnetTag) {
    TakeMagnet(other);
  } else if (tag == Booster) {
    TakeBooster(other);
  } else if (tag == shieldTag) {
    // When this check fails the object stays in the scene untouched, as with sunglasses and the
    // boat below. The booster and the magnet are instead removed even while their power runs.
    if (!_unicorn->activeSelf()) TakeShield(other);
  } else if (tag == sunGlassesTag) {
    if (!doubleCoins) TakeSunglasses(other);
  } else if (tag == BigDiamond) {
    TakeDiamond(other);
  } else if (tag == "Unicorn") {
    TakeUnicorn(other);
  } else if (tag == "boat_pickUp") {
    if (!_Boat->activeSelf()) TakeBoat(other);
  } else if (tag == "Back") {
    TakeBack();
  }
}

void _Player_PickUps::TakeCoin(engine::GameObject& coin) {
  _ScoreManager::Instance->Coins_Update(doubleCoins ? 2 : 1);
  coin.SetActive(false);
  Sounds().CoinPickUp();
  // The bar moves one step per coin object, even when the coin was counted twice.
  PowerBarStep();
}

void _Player_PickUps::ObstacleDeath(bool hurdle) {
  // Set before the runner is deactivated below, because OnHidden reads this flag to choose the
  // picture and then clears it.
  deathByHit = true;
  Sounds().DeathSound();
  gameObject().SetActive(false);
  if (hurdle) {
    Hide(shieldVisual);
    Hide(magnetBar);
  }
  Dead();
}

void _Player_PickUps::Dead() {
  // Game time stops before the offer is shown, and nothing in this class sets the scale back.
  engine::GameTime().SetTimeScale(0.0f);
  // The offer registers on its first frame; a death in the scene's first step finds none.
  if (PlayerSaveMe::instance == nullptr) {
    engine::Log::Error("_Player_PickUps.Dead: no PlayerSaveMe to offer a revive");
    return;
  }
  PlayerSaveMe::instance->ShowSaveMePanel();
}

void _Player_PickUps::TakeMagnet(engine::GameObject& magnet) {
  // A magnet touched while one is running does not extend the timer, but it is still removed and
  // counted towards the milestones.
  if (!Magnetpick) {
    Show(magnetObject);
    Magnetpick = true;
    _GameManager::Instance->Magnetpick = true;
    Show(magnetBar);
    StartTimer(ResetMagnetTime());
  }
  magnet.SetActive(false);
  CountMilestone(_CurrentMagnetPickInOneRun, "Magnet");
}

void _Player_PickUps::TakeBooster(engine::GameObject& booster) {
  Sounds().ObjectPickUp();
  booster.SetActive(false);
  // While the boost runs, another booster is used up with its sound, but it neither extends the
  // timer nor calls PathManager's Booster again.
  if (boostUp) return;
  PowerUpTextShow("Speed Booster");
  PathManager::get->Booster();
  Show(boosterVisual);
  boostUp = true;
  StartTimer(ResetBoosterTime());
}

void _Player_PickUps::TakeShield(engine::GameObject& shield) {
  if (!shieldActive) {
    PowerUpTextShow("Shield");
    Show(shieldVisual);
    shieldActive = true;
    // Marks the protection as the pickup's own, so a ride that ends before this timer does not
    // take it away.
    shieldTimerProtects_ = true;
    StartTimer(ResetShieldTime());
  }
  shield.SetActive(false);
  Sounds().ObjectPickUp();
}

void _Player_PickUps::TakeSunglasses(engine::GameObject& sunglasses) {
  Sounds().ObjectPickUp();
  doubleCoins = true;
  PowerUpTextShow("2x");
  StartTimer(ResetDoubleCoinsTIme());
  sunglasses.SetActive(false);
}

void _Player_PickUps::TakeDiamond(engine::GameObject& diamond) {
  _ScoreManager::Instance->UpdateRedDiamonds();
  diamond.SetActive(false);
  Sounds().CoinPickUp();
  CountMilestone(_CurrentDiamondPickInOneRun, "RedDiamond");
}

// A second unicorn during a ride schedules a second end; the first one ends the ride.
void _Player_PickUps::TakeUnicorn(engine::GameObject& unicorn) {
  // The ride borrows shieldActive and hides the shield's visual, but leaves shieldTimerProtects_
  // alone so that EndRideProtection can tell whether a shield is still running.
  shieldActive = true;
  Show_Stars();
  unicorn.SetActive(false);
  Hide(shieldVisual);
  Hide(_girlPlayer);
  ShowRide(*_unicorn);
  Invoke("DefaultPlayer", kUnicornRide);
}

// Unlike the unicorn, the boat schedules no end; in this class TakeBack or StopMegnet ends it. It
// grants no protection of its own, and it hides the booster's visual without ending the boost.
void _Player_PickUps::TakeBoat(engine::GameObject& boat) {
  Show_Stars();
  boat.SetActive(false);
  Hide(shieldVisual);
  Hide(boosterVisual);
  Hide(_girlPlayer);
  Hide(_unicorn);
  ShowRide(*_Boat);
}

void _Player_PickUps::TakeBack() {
  // Tested before the models are hidden below, so the stars appear only when a ride really ends
  // here.
  if (_unicorn->activeSelf() || _Boat->activeSelf()) Show_Stars();
  Show(_girlPlayer);
  Hide(_unicorn);
  Hide(_Boat);
  EndRideProtection();
}

// A ride's volumes are switched on with it: a game over that came mid-ride switched off the
// volumes of the model then shown, and the run manager only switches shown ones back on.
void _Player_PickUps::ShowRide(engine::GameObject& model) {
  model.SetActive(true);
  for (engine::BoxCollider* volume : model.GetComponentsInChildren<engine::BoxCollider>())
    volume->SetEnabled(true);
}

// This scheduled call can arrive after the unicorn is gone, ended by a "Back" object or replaced
// by a boat. Hence the stars need a shown unicorn, and the girl stays hidden while the boat is
// shown.
void _Player_PickUps::DefaultPlayer() {
  if (_unicorn->activeSelf()) Show_Stars();
  if (!_Boat->activeSelf()) Show(_girlPlayer);
  Hide(_unicorn);
  EndRideProtection();
}

// A ride clears only what the ride gave: a shield taken before or during it keeps protecting
// until its own timer ends, and shows again.
void _Player_PickUps::EndRideProtection() {
  // If a shield has 15 s left when a 10 s unicorn ride starts, protection stays on here and the
  // visual returns for the last 5 s. Without a running shield timer, the flag is cleared.
  shieldActive = shieldTimerProtects_;
  if (shieldTimerProtects_) Show(shieldVisual);
}

// Reached counts go to the objectives, then to the daily challenge.
void _Player_PickUps::CountMilestone(int& counter, const char* kind) {
  counter += 1;
  if (!MilestoneCount(counter)) return;
  engine::Log::Info("_Player_PickUps: milestone " + std::to_string(counter) + kind);
  ReportMilestone(counter, kind);
}

void _Player_PickUps::Show_Stars() {
  Show(&_Star->gameObject());
  _Star->Play();
  Invoke("OffStar", kStarShown);
}

void _Player_PickUps::OffStar() {
  Hide(&_Star->gameObject());
  _Star->Stop();
}

void _Player_PickUps::PowerUpTextShow(std::string s) {
  engine::SetWords(*powerUpText, s);  // s is a phrase of the language table
  Show(&powerUpText->gameObject());
  // Earlier closes are not cancelled: a caption shown 0.6 s after another is closed by the first
  // one's call, 0.4 s later.
  Invoke("PowerUpTextClose", kCaptionShown);
}

void _Player_PickUps::PowerUpTextClose() { Hide(&powerUpText->gameObject()); }

void _Player_PickUps::WriteSnapshot(engine::Json& snapshot) const {
  snapshot["powerups"] = {{"boostUp", boostUp},
                          {"shieldActive", shieldActive},
                          {"doubleCoins", doubleCoins},
                          {"Magnetpick", Magnetpick}};
  snapshot["powerBar"] = engine::TraceNumber(powerBar());
  // The unicorn is tested before the boat, and "princess" means neither is shown, whether or not
  // the girl's own model is.
  const char* model = _unicorn->activeSelf() ? "unicorn"
                      : _Boat->activeSelf()  ? "boat"
                                             : "princess";
  snapshot["model"] = model;
  snapshot["deathImage"] = DeathImage->sprite;
}

}  // namespace game
