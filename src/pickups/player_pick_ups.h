#pragma once

#include <string>
#include <vector>

#include "platform/anim/particle_effect.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// The runner's contact handler: by the touching object's tag a coin is counted, a diamond
// banked, a power-up started, a ride begun or ended, or an obstacle kills her unless she is
// protected. It also runs the four power-up timers, the resets at a run's end and after she
// reappears, and the power bar (a hundredth per coin; tapped when full for 100 coins).
class _Player_PickUps : public engine::Behaviour {
 public:
  static _Player_PickUps* pickUps;  // set on the first frame

  bool shieldActive = false;  // protected against obstacles (shield, unicorn)
  bool boostUp = false;       // the speed booster runs (also protects)
  bool doubleCoins = false;
  bool Magnetpick = false;
  bool deathByHit = false;  // the last death came from an obstacle
  int _CurrentMagnetPickInOneRun = 0;
  int _CurrentDiamondPickInOneRun = 0;

  std::string coinTag = "coin";
  std::string DevilEmojiTag = "Devil";
  std::string MagnetTag = "Magnet";
  std::string Booster = "Booster";
  std::string shieldTag = "Shield";
  std::string sunGlassesTag = "Sunglasses";
  std::string BigDiamond = "BigDiamond";

  engine::GameObject* _girlPlayer = nullptr;  // runner models: one is shown at a time
  engine::GameObject* _unicorn = nullptr;
  engine::GameObject* _Boat = nullptr;
  engine::GameObject* shieldVisual = nullptr;
  engine::GameObject* boosterVisual = nullptr;
  engine::GameObject* magnetObject = nullptr;
  engine::GameObject* magnetBar = nullptr;  // HUD element while the magnet runs
  engine::ParticleEffect* _Star = nullptr;  // star burst at ride changes
  engine::Text* powerUpText = nullptr;      // caption of power-up names
  engine::Image* DeathImage = nullptr;      // the picture of the cause of death
  std::vector<std::string> deathSprites;    // the first stands for an obstacle hit
  engine::Image* fillBarImage = nullptr;    // the power bar; its fill is F
  std::string fillBarCompleted;             // the bar's two pictures
  std::string fillBarEmpty;
  engine::GameObject* BarCompleted = nullptr;  // shown while the full bar waits for a tap

  const engine::OperationTable& operations() const override;

  void Dead();
  void DefaultPlayer();
  void Show_Stars();
  void OffStar();
  void PowerUpTextShow(std::string s);
  void PowerUpTextClose();
  void StopMegnet();
  void ResetPowersOnReturnToMainMenu();
  void TapToGetPower();
  void RandomPowerUpOnBarFill();
  float powerBar() const;

  // The snapshot's powerups, powerBar, model and deathImage fields.
  void WriteSnapshot(engine::Json& snapshot) const;

 protected:
  // Once: becomes pickUps and hides the magnet object.
  void OnFirstFrame() override;
  // Every frame: tells the runner whether the unicorn is shown.
  void OnFrame() override;
  // Whenever the runner is shown: counters cleared, the delayed reset scheduled in 2 s.
  void OnShown() override;
  // Whenever the runner is hidden: the death picture, counters and magnet flag cleared.
  void OnHidden() override;
  // A touching object acts by its tag (see OnTag).
  void OnContactEnter(const engine::Contact& contact) override;
  void OnDestroyed() override;

 private:
  void OnTag(engine::GameObject& other);
  void TakeCoin(engine::GameObject& coin);
  void TakeMagnet(engine::GameObject& magnet);
  void TakeBooster(engine::GameObject& booster);
  void TakeShield(engine::GameObject& shield);
  void TakeSunglasses(engine::GameObject& sunglasses);
  void TakeDiamond(engine::GameObject& diamond);
  void TakeUnicorn(engine::GameObject& unicorn);
  void TakeBoat(engine::GameObject& boat);
  void TakeBack();
  void ObstacleDeath(bool hurdle);
  bool Protected() const { return shieldActive || boostUp; }
  static void CountMilestone(int& counter, const char* kind);
  void ShowRide(engine::GameObject& model);
  void PowerBarStep();
  void SetFill(float value);
  void StartTimer(engine::Routine timer);
  engine::Routine ResetBoosterTime();
  engine::Routine ResetShieldTime();
  engine::Routine ResetDoubleCoinsTIme();
  engine::Routine ResetMagnetTime();
  void CancelTimers();

  // Ends a ride's protection, keeping a shield whose timer still runs (with its visual).
  void EndRideProtection();

  std::vector<engine::RoutineHandle> timers_;  // running power-up timers
  bool shieldTimerProtects_ = false;           // a shield pickup's timer runs and was not cut short
};

}  // namespace game
