#include "scenes/hud_look.h"

#include <algorithm>
#include <cmath>

#include "pickups/player_pick_ups.h"
#include "platform/app/application.h"
#include "platform/core/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/show_transition.h"
#include "platform/ui/text.h"
#include "scenes/ui_layers.h"
#include "store/store_managers.h"

namespace game {

namespace {

using engine::GameObject;

const glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};
const glm::vec4 kIconBacking{0.08f, 0.10f, 0.22f, 0.85f};
const glm::vec4 kRingColour{1.0f, 0.95f, 0.75f, 1.0f};

GameObject* Named(engine::Scene& scene, const char* name) {
  for (const auto& object : scene.objects())
    if (object->name() == name) return object.get();
  return nullptr;
}

// A picture inside its parent, between two anchors given as fractions of it.
engine::Image& Part(GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec4 colour,
                    const char* sprite = "") {
  GameObject& part = parent.scene().CreateObject("ui:icon", &parent);
  auto& rect = part.AddComponent<engine::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  auto& image = part.AddComponent<engine::Image>();
  image.colour = colour;
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

// An icon at the left end of a HUD number, which then stands at the right end of its backing.
void IconBeside(engine::Scene& scene, const char* text, const char* sprite, glm::vec4 colour) {
  GameObject* number = Named(scene, text);
  if (number == nullptr) return;
  if (auto* label = number->GetComponent<engine::Text>()) label->align = engine::TextAlign::kRight;
  GameObject& icon = scene.CreateObject("ui:icon", number);
  auto& rect = icon.AddComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
  rect.offsetMin = {14.0f, -34.0f};
  rect.offsetMax = {82.0f, 34.0f};
  auto& image = icon.AddComponent<engine::Image>();
  image.colour = colour;
  image.sprite = sprite;
  image.raycastTarget = false;
}

// Each power-up's icon echoes its pickup: the booster's blue rocket, the shield's green and
// gold, the sunglasses' doubled coins, the magnet's red horseshoe with steel tips.
void DrawBooster(GameObject& icon) {
  const glm::vec4 blue{0.25f, 0.6f, 1.0f, 1}, red{0.95f, 0.25f, 0.2f, 1};
  Part(icon, {0.4f, 0.3f}, {0.6f, 0.68f}, blue, "round");
  Part(icon, {0.4f, 0.6f}, {0.6f, 0.8f}, red, "circle");
  Part(icon, {0.43f, 0.16f}, {0.57f, 0.32f}, {1.0f, 0.7f, 0.15f, 1}, "circle");
}

void DrawShield(GameObject& icon) {
  Part(icon, {0.22f, 0.22f}, {0.78f, 0.78f}, kGold, "circle");
  Part(icon, {0.28f, 0.28f}, {0.72f, 0.72f}, {0.25f, 0.8f, 0.45f, 1}, "circle");
  Part(icon, {0.42f, 0.42f}, {0.58f, 0.58f}, kGold, "circle");
}

void DrawDoubleCoins(GameObject& icon) {
  Part(icon, {0.18f, 0.3f}, {0.58f, 0.7f}, kGold, "coin");
  Part(icon, {0.42f, 0.3f}, {0.82f, 0.7f}, kGold, "coin");
}

void DrawMagnet(GameObject& icon) {
  const glm::vec4 red{0.9f, 0.15f, 0.15f, 1}, steel{0.85f, 0.88f, 0.92f, 1};
  Part(icon, {0.28f, 0.24f}, {0.72f, 0.38f}, red);
  for (float x : {0.28f, 0.6f}) {
    Part(icon, {x, 0.24f}, {x + 0.12f, 0.62f}, red);
    Part(icon, {x, 0.62f}, {x + 0.12f, 0.76f}, steel);
  }
}

PowerUpTimerIcon MakeTimerIcon(engine::Scene& scene, GameObject& hud, const char* name,
                               void (*draw)(GameObject&)) {
  GameObject& icon = scene.CreateObject(std::string("ui:timer:") + name, &hud);
  icon.SetActive(false);
  auto& rect = icon.AddComponent<engine::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.9f, 0.85f};
  rect.offsetMin = {-60.0f, -60.0f};
  rect.offsetMax = {60.0f, 60.0f};
  auto& backing = icon.AddComponent<engine::Image>();
  backing.colour = kIconBacking;
  backing.sprite = "circle";
  backing.raycastTarget = false;
  draw(icon);
  engine::Image& ring = Part(icon, {0.0f, 0.0f}, {1.0f, 1.0f}, kRingColour, "ring");
  ring.fillMethod = engine::FillMethod::kRadial;
  return {name, &icon, &ring};
}

bool Visible(const GameObject* object) { return object != nullptr && object->activeSelf(); }

float StoreDuration(float _StoreManagers::*field) {
  return _StoreManagers::instance != nullptr ? _StoreManagers::instance->*field : 10.0f;
}

constexpr float kTimerStep = 0.07f;  // of the screen's height between icons

// A short white flash over the world and a shake of the view when a death offers the revive;
// both run on real time, as the game stands still meanwhile.
class DeathFlash : public engine::Behaviour {
 public:
  GameObject* panel = nullptr;  // the save-me offer: every death shows it
  engine::Image* flash = nullptr;
  engine::Transform* camera = nullptr;

 protected:
  void OnFrame() override {
    const bool shown = panel != nullptr && panel->activeInHierarchy();
    const double now = engine::GameTime().realtime();
    if (shown && !wasShown_) Start(now);
    wasShown_ = shown;
    if (since_ < 0.0) return;
    const float t = static_cast<float>(now - since_);
    const float fade = std::max(0.0f, 1.0f - t / kFlash);
    flash->colour.a = 0.7f * fade * fade;
    const float shake = std::max(0.0f, 1.0f - t / kShake);
    if (camera != nullptr) {
      const glm::vec3 jolt = 0.35f * shake * glm::vec3(std::sin(t * 71.0f), std::sin(t * 53.0f), 0);
      camera->SetPosition(rest_ + jolt);
    }
    if (fade <= 0.0f && shake <= 0.0f) Stop();
  }

 private:
  static constexpr float kFlash = 0.3f, kShake = 0.35f;

  void Start(double now) {
    if (since_ < 0.0 && camera != nullptr) rest_ = camera->position();
    since_ = now;
    flash->gameObject().SetActive(true);
  }
  void Stop() {
    since_ = -1.0;
    flash->gameObject().SetActive(false);
    if (camera != nullptr) camera->SetPosition(rest_);
  }

  bool wasShown_ = false;
  double since_ = -1.0;
  glm::vec3 rest_{0.0f};
};

void AddDeathFlash(engine::Scene& scene) {
  GameObject* canvas = Named(scene, "Canvas");
  if (canvas == nullptr) return;
  GameObject& flash = scene.CreateObject("ui:flash", canvas);
  SetLayer(flash, Layer::kRun);
  auto& rect = flash.AddComponent<engine::RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  auto& image = flash.AddComponent<engine::Image>();
  image.colour = {1.0f, 0.95f, 0.9f, 0.0f};
  image.raycastTarget = false;
  flash.SetActive(false);
  auto& cue = scene.CreateObject("DeathFlash").AddComponent<DeathFlash>();
  cue.panel = Named(scene, "_SaveMePanel");
  cue.flash = &image;
  if (auto* camera = scene.FindObjectOfType<engine::Camera>(true)) cue.camera = &camera->transform();
}

}  // namespace

bool PowerUpTimers::Running(const PowerUpTimerIcon& icon) const {
  const _Player_PickUps* p = _Player_PickUps::pickUps;
  if (p == nullptr) return false;
  const std::string_view name = icon.name;
  if (name == "booster") return p->boostUp;
  // A ride's protection has no timer: the shield's own shows only with its visual.
  if (name == "shield") return p->shieldActive && Visible(p->shieldVisual);
  if (name == "doubleCoins") return p->doubleCoins;
  return p->Magnetpick;
}

void PowerUpTimers::OnFrame() {
  const double now = engine::GameTime().time();
  for (PowerUpTimerIcon& icon : icons) {
    const bool running = Running(icon);
    const bool timed = icon.startedAt >= 0.0 && now - icon.startedAt < icon.duration;
    if (running && !timed) {
      // A new start; a shield shown again after a ride keeps the time it had.
      icon.startedAt = now;

      const std::string_view name = icon.name;
      icon.duration = StoreDuration(name == "booster"       ? &_StoreManagers::_BoosterTime
                                    : name == "shield"      ? &_StoreManagers::_ShieldTime
                                    : name == "doubleCoins" ? &_StoreManagers::_DoubleCoinsDistance
                                                            : &_StoreManagers::_MagnetsTime);
    }
    const float left =
        icon.duration > 0.0f
            ? 1.0f - static_cast<float>(now - icon.startedAt) / icon.duration
            : 0.0f;
    const bool show = running && left > 0.0f;
    if (!running && icon.startedAt >= 0.0 && !timed) icon.startedAt = -1.0;
    icon.ring->fillAmount = show ? std::clamp(left, 0.0f, 1.0f) : 0.0f;
    if (icon.icon->activeSelf() != show) icon.icon->SetActive(show);
  }
  Arrange();
}

// The running icons stand in a column in the order they were taken, the first at the top.
void PowerUpTimers::Arrange() {
  std::vector<PowerUpTimerIcon*> shown;
  for (PowerUpTimerIcon& icon : icons)
    if (icon.icon->activeSelf()) shown.push_back(&icon);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto* a, const auto* b) { return a->startedAt < b->startedAt; });
  float y = 0.85f;
  for (PowerUpTimerIcon* icon : shown) {
    auto* rect = icon->icon->GetComponent<engine::RectTransform>();
    rect->anchorMin.y = rect->anchorMax.y = y;
    y -= kTimerStep;
  }
}

void AddHudLook(engine::Scene& scene) {
  IconBeside(scene, "ScoreTextHud", "star", kGold);
  IconBeside(scene, "CoinsTextHud", "coin", kGold);
  IconBeside(scene, "DistanceTextHud", "flag", {0.95f, 0.97f, 1.0f, 1.0f});
  if (GameObject* hud = Named(scene, "_HudMenu")) {
    // Not on the HUD: a power-up taken before the HUD shows is timed from when it was taken.
    auto& timers = scene.CreateObject("PowerUpTimers").AddComponent<PowerUpTimers>();
    timers.icons = {MakeTimerIcon(scene, *hud, "booster", DrawBooster),
                    MakeTimerIcon(scene, *hud, "shield", DrawShield),
                    MakeTimerIcon(scene, *hud, "doubleCoins", DrawDoubleCoins),
                    MakeTimerIcon(scene, *hud, "magnet", DrawMagnet)};
  }
  // Every panel of the canvas but the HUD fades and slides in: those the managers hold and
  // the canvas's own top-level panels.
  GameObject* canvas = Named(scene, "Canvas");
  for (const auto& object : scene.objects()) {
    if (canvas == nullptr || object->name() == "_HudMenu") continue;
    if (object->GetComponent<engine::ShowTransition>() != nullptr) continue;
    bool onCanvas = false;
    for (const GameObject* o = object->parentObject(); o != nullptr; o = o->parentObject())
      onCanvas = onCanvas || o == canvas;
    const bool panel = !object->panelName().empty() || object->parentObject() == canvas;
    if (onCanvas && panel) object->AddComponent<engine::ShowTransition>();
  }
  if (engine::Application().drawn()) AddDeathFlash(scene);
}

}  // namespace game
