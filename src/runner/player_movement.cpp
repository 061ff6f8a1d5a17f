#include "runner/player_movement.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "frontend/game_options.h"
#include "frontend/sound_manager.h"
#include "platform/anim/tween.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/contact.h"
#include "run/game_manager.h"

namespace game {

PlayerMovement* PlayerMovement::instance = nullptr;

namespace {
constexpr float kUnicornAirborne = 0.15f;  // the unicorn is still in the air above this height
constexpr double kJumpGate = 0.5;
constexpr double kUnicornMove = 1.0;
constexpr double kSlideReset = 0.1;
constexpr double kDeathPose = 0.3;

// A whole number of seconds in [low, high], both ends included.
double WholeSeconds(int low, int high) { return engine::Rng().Range(low, high + 1); }
}  // namespace

const engine::OperationTable& PlayerMovement::operations() const {
  using P = PlayerMovement;
  static const auto table =
      engine::OperationTable::Of<P>("PlayerMovement",
                                    {{"Jump", &P::Jump},
                                     {"Slide", &P::Slide},
                                     {"GameOver", &P::GameOver},
                                     {"StartRain", &P::StartRain},
                                     {"StopRain", &P::StopRain},
                                     {"ResetJump", &P::ResetJump},
                                     {"ResetUnicornJump", &P::ResetUnicornJump},
                                     {"ResetSlide", &P::ResetSlide},
                                     {"ResetUnicornSlide", &P::ResetUnicornSlide},
                                     {"Reset", &P::Reset}},
                                    [] { return instance; });
  return table;
}

void PlayerMovement::OnCreate() {
  instance = this;
  playerAnimations = gameObject().GetComponent<engine::Animator>();
  isNextJump = true;
  isUnicornActive = false;
  rain->SetActive(false);
  rainSound->Stop();
  Invoke("StartRain", WholeSeconds(17, 24));
}

void PlayerMovement::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void PlayerMovement::Jump() {
  if (!isNextJump) return;
  _SoundManager::Instance->JumpSound();
  engine::Transform& body = unicorn->transform();
  if (body.localPosition().y < kUnicornAirborne) {
    engine::LocalJump(*unicorn, body.localPosition(), unicornJumpPower, 1, kUnicornMove, false);
  }
  unicornAnimations->Play("jump");
  Invoke("ResetUnicornJump", kUnicornMove);
  playerAnimations->SetBool("Jump", true);
  Invoke("ResetJump", kJumpGate);
  isNextJump = false;
}

void PlayerMovement::ResetJump() {
  playerAnimations->SetBool("Jump", false);
  isNextJump = true;
}

void PlayerMovement::ResetUnicornJump() {
  unicornAnimations->Play("Running");
  unicorn->transform().SetLocalPosition(glm::vec3(0.0f));
  isNextJump = true;
}

void PlayerMovement::Slide() {
  _SoundManager::Instance->SlideSound();
  unicornAnimations->Play("swipe");
  Invoke("ResetUnicornSlide", kUnicornMove);
  playerAnimations->SetBool("Slide", true);
  Invoke("ResetSlide", kSlideReset);
}

void PlayerMovement::ResetUnicornSlide() { unicornAnimations->Play("Running"); }
void PlayerMovement::ResetSlide() { playerAnimations->SetBool("Slide", false); }

// The rain is heard in a run only: its cycle goes on while she is hidden (the menu, a game
// over), and her next show brings the sound back if it is still raining.
void PlayerMovement::StartRain() {
  rain->SetActive(true);
  if (gameObject().activeInHierarchy()) rainSound->Play();
  Invoke("StopRain", WholeSeconds(20, 29));
}

void PlayerMovement::StopRain() {
  rain->SetActive(false);
  rainSound->Stop();
  Invoke("StartRain", WholeSeconds(22, 29));
}

void PlayerMovement::OnContactEnter(const engine::Contact& contact) {
  if (contact.trigger && contact.other->CompareTag("RainStopper")) StopRain();
}

void PlayerMovement::GameOver() {
  engine::Log::Info("player dead");
  _GameManager::Instance->playerDied = true;
  if (playerAnimations != nullptr)
    playerAnimations->SetTrigger("Die");  // none before her first show
}

void PlayerMovement::OnShown() {
  playerAnimations->SetBool("Die", true);
  Invoke("Reset", kDeathPose);
  if (rain->activeSelf()) rainSound->Play();
}

void PlayerMovement::OnHidden() {
  if (!gameObject().isDestroyed()) rainSound->Stop();
}

void PlayerMovement::Reset() { playerAnimations->SetBool("Die", false); }

void PlayerMovement::StandUp() {
  if (playerAnimations != nullptr) playerAnimations->ResetTrigger("Die");
}

void PlayerMovement::OnFrame() {
  HoldAtDepth();
  ClampSideways();
  SteerByTilt();
}

void PlayerMovement::HoldAtDepth() {
  if (_GameManager::Instance->isPlayerDead) return;
  const glm::vec3 p = transform().position();
  transform().SetPosition({p.x, kHeldHeight, kHeldDepth});
}

void PlayerMovement::ClampSideways() {
  const glm::vec3 p = transform().position();
  transform().SetPosition({std::clamp(p.x, kMinX, kMaxX), p.y, p.z});
}

void PlayerMovement::SteerByTilt() {
  const float a = SteerReading();
  transform().Translate({a * kSteerSpeed * engine::GameTime().deltaTime(), 0.0f, 0.0f});
}

// A finger that steered and then turns out to be a swipe puts her back where it found her, so
// a swipe never steers; one that lifts as a tap or a hold keeps what it steered.
float PlayerMovement::SteerReading() {
  const bool taps = GameOptions::Instance != nullptr && GameOptions::Instance->tapSteering();
  TapSteering::Reading reading;
  if (taps) {
    const auto width = static_cast<float>(engine::Application().screenWidth());
    reading = taps_.Update(engine::GameInput(), width, engine::GameTime().time());
  } else {
    taps_.Reset();
  }
  const glm::vec3 p = transform().position();
  if (reading.undo && tapSteeredFrom_) {
    transform().SetPosition({*tapSteeredFrom_, p.y, p.z});
    tapSteeredFrom_.reset();
  }
  if (reading.direction != 0.0f) {
    if (!tapSteeredFrom_) tapSteeredFrom_ = p.x;
    return reading.direction;
  }
  if (!reading.undo) tapSteeredFrom_.reset();
  const glm::vec3 g = engine::GameInput().acceleration();
  // A zero reading (no sensor) has no direction: no steering rather than a NaN position.
  const float length = glm::length(g);
  return length > 0.0f ? g.x / length : 0.0f;
}

}  // namespace game
