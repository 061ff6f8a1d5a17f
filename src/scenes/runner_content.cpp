#include "scenes/runner_content.h"

#include "frontend/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "runner/player_movement.h"
#include "runner/swipe_input.h"
#include "scenes/figures.h"
#include "world/scenery_behaviours.h"

namespace game {

namespace {

using engine::AnimatedProperty;

// Standing, the runner's volume spans 0 to 1.8 above the ground.
constexpr float kBodyHeight = 1.8f;
constexpr float kBodyWidth = 0.8f;

engine::AnimationTrack Track(AnimatedProperty property, std::vector<engine::CurveKey> keys) {
  return {"Body", property, {std::move(keys)}};
}

// 0.7 s arc peaking 1.5 units up at 0.35 s: the feet are above 0.8 (a low hurdle) from about
// 0.11 s to 0.59 s.
engine::ClipRef JumpClip() {
  return std::make_shared<engine::AnimationClip>(
      engine::AnimationClip{"Jump",
                            0.7f,
                            false,
                            {Track(AnimatedProperty::kLocalPositionY, {{0.0f, 0.0f},
                                                                       {0.1f, 0.75f},
                                                                       {0.2f, 1.25f},
                                                                       {0.35f, 1.5f},
                                                                       {0.5f, 1.25f},
                                                                       {0.6f, 0.75f},
                                                                       {0.7f, 0.0f}})}});
}

// 0.8 s crouch: the volume shrinks to 0.9 high (under a bar at 1.2) from 0.1 s to 0.7 s.
engine::ClipRef SlideClip() {
  const float low = kBodyHeight / 2.0f;
  return std::make_shared<engine::AnimationClip>(engine::AnimationClip{
      "Slide",
      0.8f,
      false,
      {Track(AnimatedProperty::kColliderSizeY,
             {{0.0f, kBodyHeight}, {0.1f, low}, {0.7f, low}, {0.8f, kBodyHeight}}),
       Track(
           AnimatedProperty::kColliderCenterY,
           {{0.0f, kBodyHeight / 2}, {0.1f, low / 2}, {0.7f, low / 2}, {0.8f, kBodyHeight / 2}})}});
}

// Lying on the ground for 0.6 s.
engine::ClipRef DieClip() {
  return std::make_shared<engine::AnimationClip>(engine::AnimationClip{
      "Die",
      0.6f,
      false,
      {Track(AnimatedProperty::kLocalPositionY, {{0.0f, 0.0f}, {0.15f, -0.6f}, {0.6f, -0.6f}})}});
}

engine::ClipRef RunClip() {
  return std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Run", 0.6f, true, {}});
}

std::shared_ptr<const engine::AnimatorController> PrincessController() {
  using Type = engine::AnimatorParameter::Type;
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"Jump", Type::kBool}, {"Slide", Type::kBool}, {"Die", Type::kTrigger}};
  c->states = {
      {"Run", RunClip()}, {"Jump", JumpClip()}, {"Slide", SlideClip()}, {"Die", DieClip()}};
  c->defaultState = "Run";
  c->transitions = {
      {"", "Die", {{"Die", true}}, false},
      {"Run", "Jump", {{"Jump", true}}, false},
      {"Run", "Slide", {{"Slide", true}}, false},
      {"Slide", "Jump", {{"Jump", true}}, false},
      {"Jump", "Slide", {{"Slide", true}}, false},
      {"Jump", "Run", {}, true},
      {"Slide", "Run", {}, true},
      {"Die", "Run", {}, true},
  };
  return c;
}

engine::ClipPlayer& BuildUnicorn(engine::Scene& scene, engine::GameObject& runner) {
  engine::GameObject& unicorn = scene.CreateObject("Unicorn", &runner);
  unicorn.SetActive(false);
  // A ride that ends mid-jump leaves no unicorn in the air for the next one.
  unicorn.AddComponent<UnicornScript>();
  auto& clips = unicorn.AddComponent<engine::ClipPlayer>();
  clips.clips = {
      std::make_shared<engine::AnimationClip>(engine::AnimationClip{"jump", 1.0f, false, {}}),
      std::make_shared<engine::AnimationClip>(engine::AnimationClip{"swipe", 1.0f, false, {}}),
      std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Running", 0.6f, true, {}})};
  return clips;
}

}  // namespace

engine::GameObject& BuildRunner(engine::Scene& scene, glm::vec3 checkPoint) {
  engine::GameObject& runner = scene.CreateObject("Princess");
  runner.SetTag("Player");
  runner.transform().SetPosition(checkPoint);
  auto& body = runner.AddComponent<engine::Rigidbody>();
  body.isKinematic = true;  // placed by her controller every frame, not by gravity
  engine::GameObject& bodyObject = scene.CreateObject("Body", &runner);
  bodyObject.SetTag("Player");  // what the water and the droppers see of her
  auto& volume = bodyObject.AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.center = {0.0f, kBodyHeight / 2.0f, 0.0f};
  volume.size = {kBodyWidth, kBodyHeight, kBodyWidth};
  runner.AddComponent<engine::Animator>().controller = PrincessController();
  engine::ClipPlayer& unicornClips = BuildUnicorn(scene, runner);
  engine::GameObject& rain = scene.CreateObject("Rain", &runner);
  rain.SetActive(false);
  auto& rainSound = runner.AddComponent<engine::AudioSource>();
  rainSound.traceName = "rainSound";
  rainSound.clip = engine::MakeClip("rain", 12.0f);
  rainSound.loop = true;
  auto& movement = runner.AddComponent<PlayerMovement>();
  movement.unicornAnimations = &unicornClips;
  movement.unicorn = &unicornClips.gameObject();
  movement.rain = &rain;
  movement.rainSound = &rainSound;
  runner.AddComponent<SwipeInput>();
  // Hidden behind the menu, as after every return to it: the start of a run shows her.
  runner.SetActive(false);
  return runner;
}

namespace {

// On screen she stands at the right edge, clear of the menu's column of buttons, her feet
// above the native advertisement's band; she is drawn larger than the runner so that she reads
// at the menu's distance.
constexpr glm::vec3 kMenuFigureAt{3.75f, 0.0f, -16.2f};
constexpr float kMenuFigureScale = 1.5f;

// Sits on the menu panel: the figure comes and goes with it.
class MenuFigure : public engine::Behaviour {
 public:
  engine::GameObject* figure = nullptr;

 protected:
  void OnShown() override { figure->SetActive(true); }
  void OnHidden() override {
    if (!gameObject().isDestroyed()) figure->SetActive(false);
  }
};

}  // namespace

void BuildMenuFigure(engine::Scene& scene, engine::GameObject& menu) {
  engine::GameObject& figure = scene.CreateObject("MenuPrincess");
  figure.SetActive(false);
  figure.transform().SetPosition(kMenuFigureAt);
  figure.transform().SetLocalRotation(engine::Euler({0.0f, 200.0f, 0.0f}));  // towards the view
  figure.transform().SetLocalScale(glm::vec3(kMenuFigureScale));
  StandPrincess(DressPrincessFigure(figure), 30.0f, 110.0f);  // waving
  AddBlobShadow(figure, {0.0f, 0.03f, 0.0f}, {0.95f, 0.8f});
  menu.AddComponent<MenuFigure>().figure = &figure;
}

namespace {

engine::AudioSource& Source(engine::GameObject& object, const char* name, bool loop) {
  auto& source = object.AddComponent<engine::AudioSource>();
  source.traceName = name;
  source.loop = loop;
  return source;
}

}  // namespace

void BuildSoundManager(engine::Scene& scene) {
  engine::GameObject& object = scene.CreateObject("_SoundManager");
  // The sources exist before the manager: its creation starts the menu music.
  engine::AudioSource& effects = Source(object, "_audioSource", false);
  engine::AudioSource& music = Source(object, "BG_Source", true);
  engine::AudioSource& ticks = Source(object, "TickAudioSource", false);
  auto& sound = object.AddComponent<_SoundManager>();
  sound._audioSource = &effects;
  sound.BG_Source = &music;
  sound.TickAudioSource = &ticks;
  sound._gameplaySounds = engine::MakeClip("_gameplaySounds", 48.0f);
  sound.MenuSounds = engine::MakeClip("MenuSounds", 32.0f);
  sound._buttonClickSound = engine::MakeClip("_buttonClickSound", 0.15f);
  sound._deathSound = engine::MakeClip("_deathSound", 1.2f);
  sound._objectPickUp = engine::MakeClip("_objectPickUp", 0.5f);
  sound._coinsPickIp = engine::MakeClip("_coinsPickIp", 0.3f);
  sound._SlideSound = engine::MakeClip("_SlideSound", 0.5f);
  sound._jumpSound = engine::MakeClip("_jumpSound", 0.4f);
  sound._WaterFall = engine::MakeClip("_WaterFall", 1.2f);
  sound._Running = engine::MakeClip("_Running", 0.6f);
  sound._FallScreaming = engine::MakeClip("_FallScreaming", 1.5f);
  sound.tickSound = engine::MakeClip("tickSound", 0.3f);
}

}  // namespace game
