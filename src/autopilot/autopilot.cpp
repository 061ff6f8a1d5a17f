#include "autopilot/autopilot.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "pickups/player_pick_ups.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/services.h"
#include "platform/ui/widgets.h"
#include "run/game_manager.h"
#include "run/player_save_me.h"
#include "runner/player_movement.h"
#include "services/gdrp_popup_callbacks.h"
#include "world/path_manager.h"

namespace game {

namespace {

using engine::Aabb;
using engine::GameObject;

constexpr double kTapPause = 0.4;      // real seconds between two taps, as a hand would
constexpr double kReviveGiveUp = 0.6;  // real seconds a revive tap may take to close the offer
constexpr float kHalfWidth = 0.4f;     // half her volume's width
constexpr float kClearance = 0.08f;    // kept between her volume and a threat's side
constexpr float kHorizon = 2.5f;       // seconds of path ahead that she reads
constexpr float kJumpTop = 0.78f;      // her feet pass above this in the middle of a jump
constexpr float kSlideBottom = 0.95f;  // her top stays below this in the middle of a slide
constexpr float kJumpMiddle = 0.35f;   // seconds from the jump command to the top of the arc
constexpr float kSlideMiddle = 0.40f;  // seconds from the slide command to the middle
constexpr float kCommandDelay = 2.0f / 60.0f;  // a swipe's command lands a frame or two later
constexpr int kSwipeFinger = 9;

// What ends a run on contact; the water is found by its behaviour. Thrown fire rolls past her.
constexpr std::array<std::string_view, 2> kThreatTags{"hurdle", "Devil"};
constexpr std::array<std::string_view, 7> kPickupTags{
    "coin", "Magnet", "Booster", "Shield", "Sunglasses", "BigDiamond", "Unicorn"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& tags, std::string_view tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool Shown(const GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

// A behaviour of the world that kills her on contact (the water).
bool IsDeathVolume(const GameObject& object) {
  for (const engine::Behaviour* behaviour : object.GetComponents<engine::Behaviour>()) {
    if (behaviour->className() == "DeathTrigger") return true;
  }
  return false;
}

bool OnRunner(const GameObject& object) {
  return object.GetComponentInParent<PlayerMovement>() != nullptr;
}

// A unicorn taken while a shield runs ends her protection when the shield's time is up, and
// on the unicorn she cannot slide: with a shield she steers round it.
bool Unwanted(const engine::BoxCollider& box) {
  const _Player_PickUps* pickUps = _Player_PickUps::pickUps;
  return pickUps != nullptr && box.gameObject().tag() == "Unicorn" && pickUps->shieldActive &&
         !pickUps->_unicorn->activeSelf();
}

// A full-screen advertisement covers the game until it closes.
bool AdOnScreen(engine::Runtime& runtime) {
  const engine::LocalAdMediation* ads = runtime.app().services().adStandIn();
  if (ads == nullptr) return false;
  return !ads->screen().interstitial.empty() || !ads->screen().rewarded.empty();
}

// The shown, interactable button under panel whose click runs operation.
GameObject* FindButton(const engine::Scene& scene, const GameObject* panel,
                       std::initializer_list<std::string_view> operations) {
  for (GameObject* object : engine::ui::DrawOrder(scene)) {
    const auto* button = object->GetComponent<engine::Button>();
    if (button == nullptr || !button->interactable ||
        std::find(operations.begin(), operations.end(), button->onClick.operation) ==
            operations.end())
      continue;
    for (const GameObject* up = object; up != nullptr; up = up->parentObject()) {
      if (up == panel && engine::ui::Interactable(*object)) return object;
    }
  }
  return nullptr;
}

// Free of a threat: the nearest place to from, inside the lane, where her volume stays clear
// of box by the clearance; from itself when it is already clear.
float ClearOf(const Aabb& box, float from) {
  const float lo = box.min.x - kHalfWidth - kClearance;
  const float hi = box.max.x + kHalfWidth + kClearance;
  if (from <= lo || from >= hi) return from;
  const bool loFits = lo >= PlayerMovement::kMinX;
  const bool hiFits = hi <= PlayerMovement::kMaxX;
  if (loFits && (!hiFits || from - lo <= hi - from)) return lo;
  return hiFits ? hi : from;
}

// Some place in the lane keeps her clear of it.
bool Steerable(const Aabb& box) {
  return box.min.x - kHalfWidth - kClearance >= PlayerMovement::kMinX ||
         box.max.x + kHalfWidth + kClearance <= PlayerMovement::kMaxX;
}

}  // namespace

// One look at the path: her place, the speed, and what lies ahead in time order.
struct Autopilot::Seen {
  struct Ahead {
    const engine::BoxCollider* box;
    Aabb bounds;
    float enter;  // seconds until the box reaches her front
    float exit;   // seconds until it has passed her back
  };
  float x = 0.0f;
  Aabb her;
  float speed = 0.0f;  // world units a second
  std::vector<Ahead> threats;
  std::vector<Ahead> pickups;
};

Autopilot::Autopilot(engine::Runtime& runtime) : runtime_(runtime) {}

void Autopilot::Play() {
  engine::Scene* scene = runtime_.scene();
  if (scene == nullptr) return;
  fed_ = false;
  FeedTouches();
  CountRun();
  if (WorkInterface(*scene)) return;
  Run(*scene);
}

// A run ends when the run manager declares her dead.
void Autopilot::CountRun() {
  const _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr) return;
  const PathManager* path = PathManager::get;
  if (!gm->isPlayerDead && path != nullptr && path->speed > 0.0f &&
      runtime_.time().timeScale() > 0.0f)
    stats_.runningSeconds += runtime_.time().deltaTime();
  if (gm->isPlayerDead && !wasDead_ && runStarted_) {
    ++stats_.runs;
    stats_.survived.push_back(stats_.runningSeconds);
    engine::Log::Info(fmt::format("autopilot: run {} over after {:.2f} s running, {} death(s)",
                                  stats_.runs, stats_.runningSeconds, deathsThisRun_));
    runStarted_ = false;
  }
  wasDead_ = gm->isPlayerDead;
}

// The panels a player answers, the topmost first. Returns whether a panel holds the screen.
bool Autopilot::WorkInterface(engine::Scene& scene) {
  const _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr) return AnswerConsent(scene), true;
  if (AdOnScreen(runtime_)) return true;
  const PlayerSaveMe* saveMe = PlayerSaveMe::instance;
  if (saveMe != nullptr && Shown(saveMe->_SaveMePanel)) {
    OnSaveMe(scene, saveMe->_SaveMePanel);
    return true;
  }
  saveMeSince_ = -1.0;
  if (Shown(gm->_ExitPanel)) return TapPanelButton(scene, gm->_ExitPanel, {"GameNotExit"}), true;
  if (Shown(gm->popup2xLoading)) {
    if (TapPanelButton(scene, gm->popup2xLoading, {"NoButtononLoadingFinal", "onNoButtonClicked"}))
      StartRun();
    return true;
  }
  if (Shown(gm->_Loading)) return true;
  if (gm->isPlayerDead) {
    for (const GameObject* over : {gm->_ShowObjPanel, gm->_GameOver}) {
      if (Shown(over)) return TapPanelButton(scene, over, {"Restart"}), true;
    }
    return true;
  }
  if (Shown(gm->_MainMenu)) return TapPanelButton(scene, gm->_MainMenu, {"PlayGame"}), true;
  return false;
}

// The boot screen's popup on a first start: tick the box, then OK, as a player would.
void Autopilot::AnswerConsent(engine::Scene& scene) {
  const auto* popup = scene.FindObjectOfType<GDRPPopupCallbacks>(false);
  if (popup == nullptr || !Shown(&popup->gameObject())) return;
  if (!TapPanelButton(scene, &popup->gameObject(), {"AcceptedButtonClicked"}))
    TapPanelButton(scene, &popup->gameObject(), {"OnOkButtonClicked"});
}

void Autopilot::StartRun() {
  runStarted_ = true;
  stats_.runningSeconds = 0.0;
  deathsThisRun_ = 0;
  reviveTried_ = false;
}

// The first death of a run asks for the video; when none comes (the offer stays up), and at
// every later death, she declines.
void Autopilot::OnSaveMe(engine::Scene& scene, const GameObject* panel) {
  const double now = runtime_.time().realtime();
  if (saveMeSince_ < 0.0) {
    saveMeSince_ = now;
    ++deathsThisRun_;
  }
  if (!reviveTried_ && deathsThisRun_ == 1) {
    if (TapPanelButton(scene, panel, {"PlayRewardedVideo"})) reviveTried_ = true;
    return;
  }
  if (reviveTried_ && deathsThisRun_ == 1 && now - saveMeSince_ < kReviveGiveUp) return;
  TapPanelButton(scene, panel, {"NotRevive"});
}

// A finger down and up at the middle of the control, through the interface's own pointer.
bool Autopilot::TapPanelButton(engine::Scene& scene, const GameObject* panel,
                               Operations operations) {
  const double now = runtime_.time().realtime();
  if (now < nextTapAt_) return false;
  GameObject* button = FindButton(scene, panel, operations);
  if (button == nullptr) return false;
  const engine::App& app = runtime_.app();
  const glm::vec2 screen(static_cast<float>(app.screenWidth()),
                         static_cast<float>(app.screenHeight()));
  const engine::UiRect rect = engine::ui::RectOf(*button, screen);
  const glm::vec2 middle = (rect.min + rect.max) * 0.5f;
  nextTapAt_ = now + kTapPause;
  pointer_.Down(scene, middle, screen);
  return pointer_.Up(scene, middle, screen);
}

void Autopilot::Run(engine::Scene& scene) {
  const _GameManager* gm = _GameManager::Instance;
  const PathManager* path = PathManager::get;
  if (path == nullptr || gm->isPlayerDead || !Shown(gm->player)) return;
  Seen seen;
  Look(scene, seen);
  Tilt(SteerTarget(seen));
  if (seen.speed > 0.0f) Act(seen);
}

// Her volume, the speed, and the volumes ahead within the horizon, nearest first.
void Autopilot::Look(engine::Scene& scene, Seen& seen) {
  const GameObject& runner = *_GameManager::Instance->player;
  seen.x = runner.transform().position().x;
  const glm::vec3 at = runner.transform().position();
  seen.her = {at + glm::vec3(-kHalfWidth, 0.0f, -kHalfWidth),
              at + glm::vec3(kHalfWidth, 1.8f, kHalfWidth)};
  seen.speed = PathManager::get->speed * 10.0f * runtime_.time().timeScale();
  CollectVolumes(scene);
  const float speed = std::max(seen.speed, 1.0f);
  for (const Volume& volume : volumes_) {
    if (!volume.box->participating()) continue;
    const Aabb bounds = volume.box->WorldBounds();
    const float enter = (bounds.min.z - seen.her.max.z) / speed;
    const float exit = (bounds.max.z - seen.her.min.z) / speed;
    if (exit < 0.0f || enter > kHorizon) continue;
    auto& list =
        volume.kind == Volume::Kind::kThreat || Unwanted(*volume.box) ? seen.threats : seen.pickups;
    list.push_back({volume.box, bounds, enter, exit});
  }
  const auto byTime = [](const Seen::Ahead& a, const Seen::Ahead& b) { return a.enter < b.enter; };
  std::sort(seen.threats.begin(), seen.threats.end(), byTime);
  std::sort(seen.pickups.begin(), seen.pickups.end(), byTime);
}

// The scene's threats and pickups, looked up again only when its structure changes.
void Autopilot::CollectVolumes(engine::Scene& scene) {
  if (scene.structureVersion() == volumesVersion_) return;
  volumesVersion_ = scene.structureVersion();
  volumes_.clear();
  for (const auto& object : scene.objects()) {
    const auto* box = object->GetComponent<engine::BoxCollider>();
    if (box == nullptr || object->isDestroyed()) continue;
    const std::string& tag = object->tag();
    const bool threat = OneOf(kThreatTags, tag) || IsDeathVolume(*object);
    if (!threat && !OneOf(kPickupTags, tag)) continue;
    if (OnRunner(*object)) continue;
    volumes_.push_back({box, threat ? Volume::Kind::kThreat : Volume::Kind::kPickup});
  }
}

// Where she should be: clear of the next threat she can steer round, and on the way through
// the next pickup that leaves her time to get clear.
float Autopilot::SteerTarget(const Seen& seen) const {
  const Seen::Ahead* threat = nullptr;
  for (const Seen::Ahead& t : seen.threats) {
    if (Steerable(t.bounds)) {
      threat = &t;
      break;
    }
  }
  const float reach = PlayerMovement::kSteerSpeed;
  for (const Seen::Ahead& p : seen.pickups) {
    const float px = std::clamp((p.bounds.min.x + p.bounds.max.x) * 0.5f, PlayerMovement::kMinX,
                                PlayerMovement::kMaxX);
    if (std::abs(px - seen.x) > reach * std::max(p.enter, 0.0f) + 0.05f) continue;
    if (threat == nullptr) return px;
    if (p.enter > threat->exit) return ClearOf(threat->bounds, px);
    const float away = std::abs(ClearOf(threat->bounds, px) - px);
    if (away <= reach * (threat->enter - p.exit) - 0.1f) return px;
  }
  return threat ? ClearOf(threat->bounds, seen.x) : seen.x;
}

// A jump over a low threat, a slide under a high one, timed so that she is at the top of the
// arc (or lowest) when it passes; only for threats in her way.
void Autopilot::Act(const Seen& seen) {
  if (!touches_.empty()) return;
  // Boosted she is protected, and the speed drops when the boost ends: a dodge timed now
  // would come too early.
  const _Player_PickUps* pickUps = _Player_PickUps::pickUps;
  if (pickUps != nullptr && pickUps->boostUp) return;
  for (const Seen::Ahead& t : seen.threats) {
    if (lastDodged_ == &t.box->gameObject() && runtime_.time().realtime() < dodgedUntil_) continue;
    if (t.bounds.max.x <= seen.her.min.x + 0.02f || t.bounds.min.x >= seen.her.max.x - 0.02f)
      continue;
    const float middle = (t.enter + t.exit) * 0.5f;
    const bool low = t.bounds.max.y <= kJumpTop;
    const bool high = t.bounds.min.y >= kSlideBottom;
    const float lead = (low ? kJumpMiddle : kSlideMiddle) + kCommandDelay;
    if (middle > lead || (!low && !high)) return;
    if (low && !PlayerMovement::instance->isNextJump) return;
    Swipe(low);
    // Obstacles stay on their chunk: the same one comes round again on the chunk's next pass.
    lastDodged_ = &t.box->gameObject();
    dodgedUntil_ = runtime_.time().realtime() + std::max(t.exit, 0.0f) + 0.25;
    return;
  }
}

// The phone tilted just enough to reach target this frame, at most all the way.
void Autopilot::Tilt(float target) {
  const float dt = 1.0f / 60.0f;
  const float x = _GameManager::Instance->player->transform().position().x;
  const float a = std::clamp((target - x) / (PlayerMovement::kSteerSpeed * dt), -1.0f, 1.0f);
  runtime_.input().SetAcceleration({a, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - a * a))});
}

// A short stroke from the screen's middle: down, one long move, up, a frame each.
void Autopilot::Swipe(bool up) {
  const engine::App& app = runtime_.app();
  const glm::vec2 middle(app.screenWidth() * 0.5f, app.screenHeight() * 0.5f);
  const float length = std::max(150.0f, app.screenHeight() * 0.2f) * (up ? 1.0f : -1.0f);
  const glm::vec2 end = middle + glm::vec2(0.0f, length);
  touches_.push_back({engine::TouchPhase::kBegan, middle});
  touches_.push_back({engine::TouchPhase::kMoved, end});
  touches_.push_back({engine::TouchPhase::kEnded, end});
  if (!fed_) FeedTouches();
}

// This frame's step of the swipe under way.
void Autopilot::FeedTouches() {
  if (touches_.empty()) return;
  runtime_.input().TouchEvent(touches_.front().phase, touches_.front().position, kSwipeFinger);
  touches_.pop_front();
  fed_ = true;
}

}  // namespace game
