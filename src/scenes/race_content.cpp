#include "scenes/race_content.h"

#include <cmath>

#include "platform/anim/animation_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "replay/race.h"
#include "scenes/figure_kit.h"
#include "scenes/figures.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_palette.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Shape;

// The ghost wears her colours washed toward a pale blue, so that it never reads as her.
constexpr glm::vec4 kGhostWash{0.70f, 0.85f, 1.0f, 1.0f};
constexpr float kWash = 0.6f;
constexpr float kRunCycle = 0.5f;  // seconds, as her own figure runs

// Poses the ghost's figure as the track says: running, jumping or sliding, and standing
// where the best run ended.
class GhostPose : public engine::Behaviour {
 public:
  PrincessFigure* figure = nullptr;

 protected:
  void OnFrame() override {
    const RunGhost* race = RunGhost::instance;
    if (figure == nullptr || race == nullptr) return;
    if (race->ghostEnded()) {
      StandPrincess(*figure, 30.0f, 110.0f);  // waving by its flag
      return;
    }
    phase_ = std::fmod(phase_ + engine::GameTime().deltaTime() / kRunCycle, 1.0f);
    const char* state = race->ghostPose() == engine::TrackSample::kJump    ? "Jump"
                        : race->ghostPose() == engine::TrackSample::kSlide ? "Slide"
                                                                           : "Run";
    PosePrincess(*figure, state, phase_);
  }

 private:
  float phase_ = 0.0f;
};

void DressFlag(GameObject& flag) {
  figure::Add(flag, Shape::kCylinder, figure::kWhite, {0.0f, 1.1f, 0.0f}, {0.08f, 2.2f, 0.08f});
  figure::Add(flag, Shape::kBox, ui_palette::kRed, {-0.42f, 1.9f, 0.0f}, {0.8f, 0.5f, 0.04f});
  figure::Add(flag, Shape::kSphere, figure::kGold, {0.0f, 2.25f, 0.0f}, glm::vec3(0.14f));
  figure::Add(flag, Shape::kCylinder, figure::kWood, {0.0f, 0.03f, 0.0f}, {0.5f, 0.06f, 0.5f});
}

}  // namespace

void BuildRace(engine::Scene& scene, GameObject& runner, GameObject& hud) {
  GameObject& holder = scene.CreateObject("RunGhost");
  auto& race = holder.AddComponent<RunGhost>();
  race.runner = &runner;
  GameObject* body = engine::FindByPath(runner, "Body");
  race.body = body != nullptr ? body : &runner;

  // The ghost: her figure with no collider and no tag, drawn see-through as one.
  GameObject& ghost = scene.CreateObject("RaceGhost");
  ghost.AddComponent<engine::SeeThroughFigure>().alpha = RunGhost::kAlpha;
  PrincessFigure& figure = DressPrincessFigure(ghost);
  for (const PrincessFigure::Piece& piece : figure.pieces)
    piece.mesh->colour =
        glm::vec4(glm::mix(glm::vec3(piece.mesh->colour), glm::vec3(kGhostWash), kWash), 1.0f);
  ghost.AddComponent<GhostPose>().figure = &figure;
  ghost.SetActive(false);
  race.ghost = &ghost;

  GameObject& flag = scene.CreateObject("RaceFlag");
  DressFlag(flag);
  flag.SetActive(false);
  race.flag = &flag;

  // The flag's distance in the HUD, over the flag.
  GameObject& label = scene.CreateObject("ui:flagDistance", &hud);
  layout::Place(label, {0.5f, 0.5f}, {300.0f, 80.0f});
  engine::Text& text = layout::Label(label, "", 48.0f, figure::kGold);
  text.shadow = {0.0f, 0.0f, 0.0f, 0.8f};
  label.SetActive(false);
  race.flagLabel = &text;
}

}  // namespace game
