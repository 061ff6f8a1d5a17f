#include "scenes/hud_look.h"

#include <string_view>

#include <algorithm>
#include <cmath>

#include "pickups/player_pick_ups.h"
#include "platform/anim/animation_clip.h"
#include "platform/app/application.h"
#include "platform/core/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/show_transition.h"
#include "platform/ui/text.h"
#include "scenes/figure_kit.h"
#include "scenes/figures.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "scenes/ui_palette.h"
#include "store/store_managers.h"

namespace game {

namespace {

using engine::GameObject;

using figure::kGold;  // the coins' own gold
const glm::vec4 kIconBacking{0.08f, 0.10f, 0.22f, 0.85f};
const glm::vec4 kRingColour{1.0f, 0.95f, 0.75f, 1.0f};
const glm::vec4 kNumberBacking{0.0f, 0.0f, 0.0f, 0.55f};  // white numbers read on a pale sky
const glm::vec4 kPowerFilling{0.45f, 0.85f, 1.0f, 1.0f};
const glm::vec4 kPowerCoin{1.0f, 0.80f, 0.15f, 1.0f};
const glm::vec4 kDarkOnFilling{0.25f, 0.15f, 0.05f, 1.0f};
using ui_palette::kBlue;

// The row of bars under the score, coins and distance: the power bar left, the magnet bar
// right.
constexpr float kBarRowBottom = 0.845f;
constexpr float kBarRowTop = 0.879f;

using layout::Named;

// ---- The HUD's places

struct HudNumber {
  const char* name;
  glm::vec2 anchor;
  float width;
};
// Room at the left of each number for its icon (IconBeside).
constexpr HudNumber kNumbers[] = {{"ScoreTextHud", {0.21f, 0.955f}, 400.0f},
                                  {"CoinsTextHud", {0.6f, 0.955f}, 320.0f},
                                  {"DistanceTextHud", {0.21f, 0.905f}, 400.0f},
                                  {"DistancePopUp", {0.5f, 0.5f}, 520.0f},
                                  {"BestScoreText", {0.5f, 0.765f}, 740.0f}};

// The power bar: a dark track, a coin saying what filling it earns (100 coins), the fill the
// pickups fill (it takes the tap), and once full a call to tap it.
void LayOutPowerBar(engine::Scene& scene, GameObject& hud) {
  GameObject* track = engine::FindByPath(hud, "ui:powerBar");
  if (track == nullptr) return;
  layout::Stretch(*track, {0.025f, kBarRowBottom}, {0.395f, kBarRowTop});
  layout::Picture(*track, kIconBacking, "round", false);
  GameObject& coin = scene.CreateObject("ui:icon", track);
  coin.transform().SetAsFirstSibling();  // under the fill
  layout::Stretch(coin, {0.015f, 0.08f}, {0.135f, 0.92f});
  layout::Picture(coin, kPowerCoin, "coin", false);
  GameObject* fill = engine::FindByPath(*track, "fillBarImage");
  if (fill == nullptr) return;
  layout::Stretch(*fill, {0.16f, 0.14f}, {0.975f, 0.86f});
  fill->GetComponent<engine::Image>()->colour = kPowerFilling;
  if (GameObject* full = engine::FindByPath(*fill, "BarCompleted")) {
    layout::Fill(*full);
    layout::Label(*full, "Tap!", 46.0f, kDarkOnFilling);
  }
}

}  // namespace

void LayOutHud(engine::Scene& scene) {
  GameObject* hud = Named(scene, "_HudMenu");
  if (hud == nullptr) return;
  layout::Fill(*hud);
  if (GameObject* pause = Named(scene, "PauseButton")) {
    layout::Place(*pause, {0.9f, 0.95f}, {150.0f, 150.0f});
    layout::Reflow(*pause, {0.9f, 0.945f}, {190.0f, 190.0f});  // in the corner at 150% text
    layout::Picture(*pause, kBlue, "round", true);
    layout::LabelAsIs(*pause, "II", 64.0f);  // the pause sign, the same in every language
    layout::ButtonOn(*pause, "_GameManager", "PauseGame").show = Named(scene, "PausePanel");
  }
  for (const auto& [name, anchor, width] : kNumbers) {
    if (GameObject* object = Named(scene, name)) {
      layout::Place(*object, anchor, {width, 90.0f});
      // The best-score popup's words take a wider box with larger text, high enough for two
      // lines (the words, then the score) where a language's words are long.
      if (std::string_view(name) == "BestScoreText") {
        layout::Scaled(*object, [at = anchor, wide = width](GameObject& o, float scale) {
          if (scale <= 1.0f) {
            layout::Place(o, at, {wide, 90.0f});
          } else {
            layout::Place(
                o, {0.5f, 0.765f},
                {layout::ByText(wide, 1040.0f, scale), layout::ByText(130.0f, 190.0f, scale)});
          }
        });
      }
      layout::LabelKeeping(*object, "", 60.0f);
      if (object->parentObject() == hud) layout::Picture(*object, kNumberBacking, "round", false);
    }
  }
  LayOutPowerBar(scene, *hud);
  // Above the play area, under the bars, on a backing that reads over the sky.
  if (GameObject* caption = engine::FindByPath(*hud, "powerUpText")) {
    layout::Stretch(*caption, {0.22f, 0.793f}, {0.78f, 0.829f});
    layout::Picture(*caption, kNumberBacking, "round", false);
    layout::Label(*caption, "", 52.0f);
  }
}

namespace {

// A picture inside its parent, between two anchors given as fractions of it.
engine::Image& Part(GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec4 colour,
                    const char* sprite = "") {
  GameObject& part = parent.scene().CreateObject("ui:icon", &parent);
  layout::Stretch(part, anchorMin, anchorMax);
  return layout::Picture(part, colour, sprite, false);
}

// An icon at the left end of a HUD number, which then stands at the right end of its backing.
void IconBeside(engine::Scene& scene, const char* text, const char* sprite, glm::vec4 colour) {
  GameObject* number = Named(scene, text);
  if (number == nullptr) return;
  if (auto* label = number->GetComponent<engine::Text>()) label->align = engine::TextAlign::kRight;
  GameObject& icon = scene.CreateObject("ui:icon", number);
  engine::RectTransform& rect = layout::Place(icon, {0.0f, 0.5f}, {68.0f, 68.0f});
  rect.offsetMin.x += 48.0f;  // inside the backing's left end
  rect.offsetMax.x += 48.0f;
  layout::Picture(icon, colour, sprite, false);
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
  GameObject& icon = layout::Hidden(scene, std::string("ui:timer:") + name, &hud);
  layout::Place(icon, {0.9f, 0.85f}, {120.0f, 120.0f});
  layout::Picture(icon, kIconBacking, "circle", false);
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
// then, while the run's end panels are up, the view tilts up a little so that the place where
// she fell sits in the clear lower part of the screen, above the bear. All of it runs on real
// time, as the game stands still meanwhile, and the view comes back as the run goes on. With
// reduced motion there is none of it.
class DeathView : public engine::Behaviour {
 public:
  GameObject* offer = nullptr;  // the save-me offer: every death shows it
  GameObject* gameOver = nullptr;
  engine::Image* flash = nullptr;
  engine::Transform* camera = nullptr;

 protected:
  void OnFirstFrame() override {
    if (camera == nullptr) return;
    restPosition_ = camera->position();
    restRotation_ = camera->localRotation();
  }
  void OnFrame() override {
    const bool offered = Shown(offer);
    const double now = engine::GameTime().realtime();
    if (offered && !wasOffered_) since_ = now;
    wasOffered_ = offered;
    // With reduced motion nothing flashes or shakes and the view holds still.
    const bool still = engine::Application().reducedMotion();
    const float t = since_ < 0.0 || still ? 1.0e3f : static_cast<float>(now - since_);
    const float fade = std::max(0.0f, 1.0f - t / kFlash);
    const bool flashing = fade > 0.0f;
    if (flash->gameObject().activeSelf() != flashing) flash->gameObject().SetActive(flashing);
    flash->colour.a = 0.7f * fade * fade;
    const bool ended = (offered || Shown(gameOver)) && !still;
    tilt_ = std::clamp(
        tilt_ + (ended ? 1.0f : -1.0f) * engine::GameTime().unscaledDeltaTime() / kTiltTime, 0.0f,
        1.0f);
    if (camera == nullptr) return;
    const float shake = std::max(0.0f, 1.0f - t / kShake);
    const glm::vec3 jolt = 0.35f * shake * glm::vec3(std::sin(t * 71.0f), std::sin(t * 53.0f), 0);
    camera->SetPosition(restPosition_ + jolt);
    const float eased = tilt_ * tilt_ * (3.0f - 2.0f * tilt_);
    camera->SetLocalRotation(restRotation_ * engine::Euler({-kTilt * eased, 0.0f, 0.0f}));
  }

 private:
  static constexpr float kFlash = 0.3f, kShake = 0.35f;
  static constexpr float kTilt = 6.0f, kTiltTime = 0.4f;  // degrees up, seconds to get there

  static bool Shown(const GameObject* panel) {
    return panel != nullptr && panel->activeInHierarchy();
  }

  bool wasOffered_ = false;
  double since_ = -1.0;
  float tilt_ = 0.0f;
  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// An obstacle hides the runner at once (that ends her power-ups), yet the player should see
// where and how she fell: while the save-me offer is up over a hidden runner, her figure lies
// where she was, in her death pose and her look of the moment.
class FallenRunner : public engine::Behaviour {
 public:
  GameObject* offer = nullptr;
  GameObject* runner = nullptr;
  const PrincessFigure* look = nullptr;  // the runner's own figure, for its colours
  GameObject* fallen = nullptr;          // the figure that lies in her place
  PrincessFigure* figure = nullptr;

 protected:
  void OnFrame() override {
    const bool down = offer != nullptr && offer->activeInHierarchy() && !runner->activeSelf();
    if (down == fallen->activeSelf()) return;
    if (down) LieDown();
    fallen->SetActive(down);
  }

 private:
  void LieDown() {
    fallen->transform().SetPosition(runner->transform().position());
    if (look != nullptr && look->pieces.size() == figure->pieces.size()) {
      for (std::size_t i = 0; i < figure->pieces.size(); ++i)
        figure->pieces[i].mesh->colour = look->pieces[i].mesh->colour;
    }
    PosePrincess(*figure, "Die");
  }
};

// A tutorial prompt times itself out in play time, which stands still under the run's panels:
// one still up when such a panel stops the game is put away, not left drawn beneath it.
class PromptsUnderPanels : public engine::Behaviour {
 public:
  std::vector<GameObject*> prompts;
  std::vector<GameObject*> panels;

 protected:
  void OnFrame() override {
    if (engine::GameTime().timeScale() > 0.0f) return;
    const bool covered = std::any_of(panels.begin(), panels.end(), [](const GameObject* panel) {
      return panel->activeInHierarchy();
    });
    if (!covered) return;
    for (GameObject* prompt : prompts)
      if (prompt->activeSelf()) prompt->SetActive(false);
  }
};

void AddPromptsUnderPanels(engine::Scene& scene) {
  auto& cue = scene.CreateObject("PromptsUnderPanels").AddComponent<PromptsUnderPanels>();
  for (const char* name : {"upArrow", "DownArrow", "LeftRight"})
    if (GameObject* prompt = Named(scene, name)) cue.prompts.push_back(prompt);
  for (const char* name :
       {"_SaveMePanel", "_GameOver", "_ShowObjPanel", "PausePanel", "rateUsPanel"})
    if (GameObject* panel = Named(scene, name)) cue.panels.push_back(panel);
}

void AddFallenRunner(engine::Scene& scene) {
  GameObject* runner = Named(scene, "Princess");
  GameObject* offer = Named(scene, "_SaveMePanel");
  if (runner == nullptr || offer == nullptr) return;
  GameObject& fallen = layout::Hidden(scene, "FallenPrincess", nullptr);
  GameObject& body = scene.CreateObject("FallenBody", &fallen);
  body.transform().SetLocalPosition({0.0f, -kDeathDrop, 0.0f});
  auto& cue = scene.CreateObject("FallenRunner").AddComponent<FallenRunner>();
  cue.figure = &DressPrincessFigure(body);
  AddBlobShadow(fallen, {0.0f, 0.03f, -0.6f}, {0.95f, 1.9f});
  cue.offer = offer;
  cue.runner = runner;
  cue.fallen = &fallen;
  if (GameObject* own = engine::FindByPath(*runner, "Body"))
    cue.look = own->GetComponent<PrincessFigure>();
}

void AddDeathFlash(engine::Scene& scene) {
  GameObject* canvas = Named(scene, "Canvas");
  if (canvas == nullptr) return;
  GameObject& flash = layout::Hidden(scene, "ui:flash", canvas);
  SetLayer(flash, Layer::kRun);
  layout::Fill(flash);
  engine::Image& image = layout::Background(flash, {1.0f, 0.95f, 0.9f, 0.0f}, false);
  auto& cue = scene.CreateObject("DeathView").AddComponent<DeathView>();
  cue.offer = Named(scene, "_SaveMePanel");
  cue.gameOver = Named(scene, "_GameOver");
  cue.flash = &image;
  if (auto* camera = scene.FindObjectOfType<engine::Camera>(true))
    cue.camera = &camera->transform();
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
    const bool started = running && !icon.wasRunning;
    icon.wasRunning = running;
    const bool timed = icon.startedAt >= 0.0 && now - icon.startedAt < icon.duration;
    // A new start; a shield shown again after a ride keeps the time it had, and a flag left on
    // after its time (a cancelled timer) shows nothing rather than starting again.
    if (started && !timed) {
      icon.startedAt = now;
      const std::string_view name = icon.name;
      icon.duration = StoreDuration(name == "booster"       ? &_StoreManagers::_BoosterTime
                                    : name == "shield"      ? &_StoreManagers::_ShieldTime
                                    : name == "doubleCoins" ? &_StoreManagers::_DoubleCoinsDistance
                                                            : &_StoreManagers::_MagnetsTime);
    }
    const float left = icon.duration > 0.0f
                           ? 1.0f - static_cast<float>(now - icon.startedAt) / icon.duration
                           : 0.0f;
    const bool show = running && left > 0.0f;
    if (!running && icon.startedAt >= 0.0 && !timed) icon.startedAt = -1.0;
    icon.ring->fillAmount = show ? std::clamp(left, 0.0f, 1.0f) : 0.0f;
    if (magnetFill != nullptr && std::string_view(icon.name) == "magnet")
      magnetFill->fillAmount = icon.ring->fillAmount;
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

// The magnet's bar stands right of the power bar, under the coins: a track, the magnet, and a
// fill that runs down with the magnet's time.
void DressMagnetBar(engine::Scene& scene, PowerUpTimers& timers) {
  GameObject* bar = Named(scene, "magnetBar");
  if (bar == nullptr) return;
  layout::Stretch(*bar, {0.452f, kBarRowBottom}, {0.748f, kBarRowTop});
  layout::Picture(*bar, kIconBacking, "round", false);
  GameObject& icon = scene.CreateObject("ui:icon", bar);
  layout::Stretch(icon, {0.01f, -0.15f}, {0.2f, 1.15f});
  DrawMagnet(icon);
  engine::Image& fill =
      Part(*bar, {0.22f, 0.22f}, {0.975f, 0.78f}, {0.9f, 0.2f, 0.2f, 1.0f}, "round");
  fill.fillMethod = engine::FillMethod::kHorizontal;
  fill.fillAmount = 0.0f;
  timers.magnetFill = &fill;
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
    DressMagnetBar(scene, timers);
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
  AddFallenRunner(scene);
  AddPromptsUnderPanels(scene);
  if (engine::Application().drawn()) AddDeathFlash(scene);
}

}  // namespace game
