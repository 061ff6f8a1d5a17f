#pragma once

#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"

namespace game {

// Which colour of a look a piece of the princess's figure wears.
enum class Tint { kDress, kBodice, kSkin, kHair, kCrown, kShoe, kEye };

// A look of the princess: the colours the character screen can re-dress the runner in. Her
// skin stays; the first look is her own.
struct PrincessLook {
  const char* name;
  glm::vec4 dress;   // the skirt
  glm::vec4 bodice;  // the top
  glm::vec4 hair;    // the hair and its tail down her back
  glm::vec4 crown;
};

std::span<const PrincessLook> PrincessLooks();
glm::vec4 ColourOf(Tint tint, const PrincessLook& look);

// The princess's figure on an object: her pieces and the tint each wears, and the joints a pose
// turns (the figure's root, her arms, legs and the hair down her back).
class PrincessFigure : public engine::Component {
 public:
  struct Piece {
    engine::MeshRenderer* mesh;
    Tint tint;
  };
  std::vector<Piece> pieces;
  engine::GameObject* root = nullptr;                // turned whole to lean, lie down or bob
  engine::GameObject* arms[2] = {nullptr, nullptr};  // left, right
  engine::GameObject* legs[2] = {nullptr, nullptr};
  engine::GameObject* tail = nullptr;
  engine::MeshRenderer* dress = nullptr;

  std::string_view className() const override { return "PrincessFigure"; }
};

// A filled disc of shade on the ground, see-through, that makes a height read at once.
engine::MeshRenderer& AddBlobShadow(engine::GameObject& object, glm::vec3 at, glm::vec2 size);

// Her figure in shapes on body, facing +z, feet at its origin, in the first look.
PrincessFigure& DressPrincessFigure(engine::GameObject& body);
// A pose for the figure: standing, arms as given (degrees about z, out from her side).
void StandPrincess(PrincessFigure& figure, float armsOut, float wave);

// Holds her figure in the pose of one of the runner's animator states ("Run", "Jump",
// "Slide", "Die"). The "Die" state also lowers her body by kDeathDrop: she lies on her back.
// phase: where in her run cycle (0 to 1) the pose is taken.
void PosePrincess(PrincessFigure& figure, const std::string& state, float phase = 0.0f);
inline constexpr float kDeathDrop = 0.6f;

// In the window: poses her figure after the runner's animator (run, jump, slide and die), and
// keeps her shadow on the ground under her.
void AddPrincessPose(engine::GameObject& body, engine::MeshRenderer* shadow);

// The bear chasing her: body, head with ears and snout, four legs, on a joint "BearFigure". In
// the window it gallops, rears up and roars while its clip player plays "BearRoar", and its
// figure is drawn at least kBearDrawnGap behind her: from the camera behind and above her, a
// bear nearer than that would cover her as she slides or lies where she fell.
void DressBearFigure(engine::GameObject& bear, bool posed);
inline constexpr float kBearDrawnGap = 7.0f;
// How far back along -z the figure is moved for a bear gap units behind her (0 from
// kBearDrawnGap on).
float BearFigureShift(float gap);
// The unicorn: white body, gold horn, a mane and tail in violet, four legs; in the window it
// gallops. rider: she sits on it (the runner's own figure is hidden during the ride).
void DressUnicornFigure(engine::GameObject& unicorn, bool posed, bool rider);

}  // namespace game
