/*
 * Builds the princess, the bear and the unicorn out of plain shapes hung on joints, and moves them
 * by turning those joints. A Dress function makes the joints and their meshes; a pose component,
 * where one is added, works out angles from a looping phase each frame and writes them to the
 * joints. The princess's angles travel as a Pose through PoseOf, Eased and Apply, while the
 * animals share Gallop over a Gait. Dressing comes first, since the pose components hold plain
 * pointers to what it made. Angles are in degrees, and phases run from 0 to 1.
 */
#include "scenes/figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "scenes/figure_kit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Shape;
using figure::Add;
using figure::kEye;
using figure::kGold;
using figure::kPink;
using figure::kWhite;

const glm::vec4 kSkin{0.98f, 0.82f, 0.70f, 1.0f};
const glm::vec4 kShoe{0.55f, 0.16f, 0.36f, 1.0f};
const glm::vec4 kShade{0.05f, 0.10f, 0.02f, 0.32f};
const glm::vec4 kFur{0.45f, 0.28f, 0.14f, 1.0f};
const glm::vec4 kFurDark{0.30f, 0.18f, 0.09f, 1.0f};
const glm::vec4 kMuzzle{0.75f, 0.58f, 0.40f, 1.0f};
const glm::vec4 kMane{0.72f, 0.48f, 0.95f, 1.0f};
const glm::vec4 kMouth{0.45f, 0.05f, 0.08f, 1.0f};

// Her looks, the first her own: rose with golden hair, then sky, mint, violet and sunset.
const PrincessLook kPrincessLooks[] = {
    {"rose", kPink, {1.0f, 0.62f, 0.80f, 1}, kGold, kGold},
    {"sky",
     {0.35f, 0.60f, 0.95f, 1},
     {0.72f, 0.86f, 1.0f, 1},
     {0.38f, 0.22f, 0.10f, 1},
     {0.86f, 0.88f, 0.95f, 1}},
    {"mint", {0.30f, 0.78f, 0.58f, 1}, {0.78f, 0.95f, 0.86f, 1}, {0.80f, 0.36f, 0.14f, 1}, kGold},
    {"violet",
     {0.58f, 0.34f, 0.86f, 1},
     {0.86f, 0.72f, 1.0f, 1},
     {0.14f, 0.11f, 0.10f, 1},
     {0.86f, 0.88f, 0.95f, 1}},
    {"sunset",
     {1.0f, 0.52f, 0.20f, 1},
     {1.0f, 0.84f, 0.42f, 1},
     {0.95f, 0.90f, 0.74f, 1},
     {0.90f, 0.20f, 0.30f, 1}},
};

GameObject& Joint(GameObject& parent, const char* name, glm::vec3 at) {
  GameObject& joint = parent.scene().CreateObject(name, &parent);
  joint.transform().SetLocalPosition(at);
  return joint;
}

// Where a piece of her hangs: on the figure's root, or on a joint that a pose turns.
enum class On { kRoot, kArmLeft, kArmRight, kLegLeft, kLegRight, kTail };

struct PrincessPiece {
  On on;
  Shape shape;
  Tint tint;
  glm::vec3 offset;  // from its joint
  glm::vec3 size;
  glm::vec3 rotation{0.0f};
};

// Shoulders, hips and the back of her head, on the root.
constexpr glm::vec3 kShoulder{0.25f, 1.34f, 0.0f};
// The right side's place; DressPrincessFigure negates x for the left. A leg 0.48 long hung from
// 0.5 ends 0.02 above the root's origin.
constexpr glm::vec3 kHip{0.12f, 0.5f, 0.0f};
constexpr glm::vec3 kNape{0.0f, 1.66f, -0.19f};

// One dress piece only, so a look finds it; the rest by tint.
constexpr PrincessPiece kPrincessPieces[] = {
    {On::kRoot, Shape::kCone, Tint::kDress, {0, 0.62f, 0}, {0.98f, 1.02f, 0.98f}},
    {On::kRoot, Shape::kCylinder, Tint::kBodice, {0, 1.2f, 0}, {0.4f, 0.4f, 0.32f}},
    {On::kRoot, Shape::kSphere, Tint::kBodice, {-0.23f, 1.33f, 0}, {0.19f, 0.17f, 0.19f}},
    {On::kRoot, Shape::kSphere, Tint::kBodice, {0.23f, 1.33f, 0}, {0.19f, 0.17f, 0.19f}},
    {On::kRoot, Shape::kSphere, Tint::kSkin, {0, 1.64f, 0}, {0.42f, 0.44f, 0.42f}},
    {On::kRoot, Shape::kSphere, Tint::kHair, {0, 1.73f, -0.05f}, {0.48f, 0.36f, 0.48f}},
    {On::kRoot, Shape::kSphere, Tint::kEye, {-0.085f, 1.65f, 0.19f}, {0.06f, 0.08f, 0.04f}},
    {On::kRoot, Shape::kSphere, Tint::kEye, {0.085f, 1.65f, 0.19f}, {0.06f, 0.08f, 0.04f}},
    {On::kRoot, Shape::kCylinder, Tint::kCrown, {0, 1.92f, 0}, {0.26f, 0.08f, 0.26f}},
    {On::kRoot, Shape::kCone, Tint::kCrown, {-0.08f, 2.0f, 0}, {0.08f, 0.12f, 0.08f}},
    {On::kRoot, Shape::kCone, Tint::kCrown, {0, 2.02f, 0.03f}, {0.08f, 0.15f, 0.08f}},
    {On::kRoot, Shape::kCone, Tint::kCrown, {0.08f, 2.0f, 0}, {0.08f, 0.12f, 0.08f}},
    {On::kTail, Shape::kCylinder, Tint::kHair, {0, -0.24f, 0}, {0.28f, 0.5f, 0.1f}},
    {On::kArmLeft, Shape::kCylinder, Tint::kSkin, {0, -0.21f, 0}, {0.09f, 0.42f, 0.09f}},
    {On::kArmLeft, Shape::kSphere, Tint::kSkin, {0, -0.44f, 0}, {0.11f, 0.11f, 0.11f}},
    {On::kArmRight, Shape::kCylinder, Tint::kSkin, {0, -0.21f, 0}, {0.09f, 0.42f, 0.09f}},
    {On::kArmRight, Shape::kSphere, Tint::kSkin, {0, -0.44f, 0}, {0.11f, 0.11f, 0.11f}},
    {On::kLegLeft, Shape::kCylinder, Tint::kSkin, {0, -0.24f, 0}, {0.11f, 0.48f, 0.11f}},
    {On::kLegLeft, Shape::kSphere, Tint::kShoe, {0, -0.48f, 0.05f}, {0.14f, 0.1f, 0.22f}},
    {On::kLegRight, Shape::kCylinder, Tint::kSkin, {0, -0.24f, 0}, {0.11f, 0.48f, 0.11f}},
    {On::kLegRight, Shape::kSphere, Tint::kShoe, {0, -0.48f, 0.05f}, {0.14f, 0.1f, 0.22f}},
};

constexpr float kPi = std::numbers::pi_v<float>;

// Moves value towards target, about the same amount a second whatever the frame rate.
float Ease(float value, float target, float dt, float rate = 14.0f) {
  // At 60 frames a second the default rate covers 14 / 60, about 0.23, of the remaining gap in a
  // frame. The cap at 1 makes a frame longer than 1 / 14 s land on the target instead of beyond
  // it.
  return value + (target - value) * std::min(1.0f, dt * rate);
}

void Turn(GameObject* joint, glm::vec3 degrees) {
  if (joint != nullptr) joint->transform().SetLocalRotation(engine::Euler(degrees));
}

// The angles of her pose, in degrees: the root's lean and lift, each arm forward (x) and out
// (z), each leg forward, the hair's swing and the dress's sway.
struct Pose {
  float lean = 0, lift = 0, tilt = 0;
  // Index 0 is the left limb, 1 the right. Limbs hang down, so a negative x angle swings them to
  // the front; armZ opens the arms with opposite signs, and -150 and 150 raise them above her
  // head.
  float armX[2] = {0, 0}, armZ[2] = {-10, 10}, legX[2] = {0, 0};
  float tail = 12, sway = 0;
};

// Each field needs its own line here: one left out would hold the default of the fresh Pose. Limbs
// ease at 20 instead of 14, so the quick swings of the run lose less of their reach.
Pose Eased(const Pose& from, const Pose& to, float dt) {
  Pose p;
  p.lean = Ease(from.lean, to.lean, dt);
  p.lift = Ease(from.lift, to.lift, dt);
  p.tilt = Ease(from.tilt, to.tilt, dt);
  for (int i = 0; i < 2; ++i) {
    p.armX[i] = Ease(from.armX[i], to.armX[i], dt, 20.0f);
    p.armZ[i] = Ease(from.armZ[i], to.armZ[i], dt, 20.0f);
    p.legX[i] = Ease(from.legX[i], to.legX[i], dt, 20.0f);
  }
  p.tail = Ease(from.tail, to.tail, dt);
  p.sway = Ease(from.sway, to.sway, dt, 20.0f);
  return p;
}

// A run cycle of 0.5 s: legs and arms swing against each other, she bobs twice a cycle.
Pose RunPose(float phase) {
  const float s = std::sin(2.0f * kPi * phase);
  Pose p;
  p.lean = 8.0f;
  // The doubled frequency gives two rises a cycle: 0 at phase 0 and 0.5, the full 0.07 at 0.25 and
  // 0.75, when the legs are furthest apart.
  p.lift = 0.07f * (1.0f - std::cos(4.0f * kPi * phase)) * 0.5f;
  p.legX[0] = 38.0f * s;
  p.legX[1] = -38.0f * s;
  p.armX[0] = -45.0f * s;
  p.armX[1] = 45.0f * s;
  p.armZ[0] = -14.0f;
  p.armZ[1] = 14.0f;
  p.tail = 28.0f + 8.0f * std::sin(4.0f * kPi * phase);
  p.sway = 5.0f * s;
  return p;
}

// Only the run uses phase; the other states are fixed poses, and the movement into them comes from
// Eased. A state name not listed here, such as "Run", gets the run cycle.
Pose PoseOf(const std::string& state, float phase) {
  Pose p;
  if (state == "Jump") {
    p.lean = 4.0f;
    p.legX[0] = -55.0f;
    p.legX[1] = 25.0f;
    p.armZ[0] = -150.0f;
    p.armZ[1] = 150.0f;
    p.tail = 60.0f;
  } else if (state == "Slide") {
    // Joint angles add to the root's lean: the legs end at -58 - 35 = -93, about level in front of
    // her, and the hair at 70 - 58 = 12, hanging almost straight.
    p.lean = -58.0f;
    p.lift = 0.15f;
    p.legX[0] = p.legX[1] = -35.0f;
    p.armX[0] = p.armX[1] = 50.0f;
    p.armZ[0] = -45.0f;
    p.armZ[1] = 45.0f;
    p.tail = 70.0f;
  } else if (state == "Die") {
    // On her back; the animator lowers her body 0.6 as she falls.
    p.lean = -90.0f;
    p.lift = 0.85f;
    p.armZ[0] = -80.0f;
    p.armZ[1] = 80.0f;
    p.legX[0] = -8.0f;
    p.tail = 90.0f;
  } else {
    p = RunPose(phase);
  }
  return p;
}

// Writes a whole pose outright, so nothing of the last one remains. Limbs and hair are children of
// the root and lean with it; the dress has no joint, so its mesh is turned instead.
void Apply(PrincessFigure& f, const Pose& p) {
  if (f.root != nullptr) {
    f.root->transform().SetLocalPosition({0.0f, p.lift, 0.0f});
    Turn(f.root, {p.lean, 0.0f, p.tilt});
  }
  for (int i = 0; i < 2; ++i) {
    Turn(f.arms[i], {p.armX[i], 0.0f, p.armZ[i]});
    Turn(f.legs[i], {p.legX[i], 0.0f, 0.0f});
  }
  Turn(f.tail, {p.tail, 0.0f, 0.0f});
  if (f.dress != nullptr) f.dress->rotation = {0.0f, 0.0f, p.sway};
}

// Follows the runner's animator: its state picks the pose, eased into so that a jump or a
// slide flows out of the run.
class PrincessPose : public engine::Behaviour {
 public:
  PrincessFigure* figure = nullptr;
  engine::Animator* animator = nullptr;
  engine::MeshRenderer* shadow = nullptr;
  GameObject* body = nullptr;

 protected:
  void OnFrame() override {
    if (figure == nullptr) return;
    const float dt = engine::GameTime().deltaTime();
    // The phase runs on through jumps and slides, so the run is picked up mid-cycle afterwards. At
    // 60 frames a second it gains about 0.033 a frame.
    phase_ = std::fmod(phase_ + dt / kRunCycle, 1.0f);
    const std::string& state = animator != nullptr ? animator->currentState() : kRun;
    pose_ = Eased(pose_, PoseOf(state, phase_), dt);
    Apply(*figure, pose_);
    // The shadow stays on the ground and shrinks as she rises.
    if (shadow != nullptr && body != nullptr) {
      // At height 1 the scale is 0.7; from about 1.67 up it stays at 0.5. A body lowered below 0
      // counts as on the ground.
      const float height = std::max(0.0f, body->transform().localPosition().y);
      const float scale = std::clamp(1.0f - 0.3f * height, 0.5f, 1.0f);
      shadow->size = {0.95f * scale, 0.02f, 0.8f * scale};
      shadow->colour.a = kShade.a * scale;
    }
  }

 private:
  static constexpr float kRunCycle = 0.5f;
  inline static const std::string kRun = "Run";
  float phase_ = 0.0f;
  Pose pose_;
};

// The legs of a four-legged figure, and the body they carry: a gallop of 0.45 s lifts the body
// and swings the front legs against the hind ones.
struct Gait {
  GameObject* body = nullptr;
  // Gallop assigns its angles in this order, hind left before hind right, so the builders must
  // fill it the same way.
  GameObject* legs[4] = {nullptr, nullptr, nullptr, nullptr};  // front left, front right, hind
  GameObject* head = nullptr;
  float baseY = 0.0f;
};

// rear: 0 in the gallop, 1 reared up on the hind legs with the front paws out.
void Gallop(const Gait& gait, float phase, float reach, float rear = 0.0f) {
  const float s = std::sin(2.0f * kPi * phase), c = std::cos(2.0f * kPi * phase);
  const float run = 1.0f - rear;
  const float s2 = std::sin(2.0f * kPi * phase + 0.5f);
  // BearPose already shrinks reach as the roar grows, so its swing fades twice: halfway into the
  // roar it is 40 * 0.5 * 0.5 = 10 degrees.
  const float angles[4] = {reach * s * run - 80.0f * rear, reach * s2 * run - 65.0f * rear,
                           -reach * s * run + 20.0f * rear, -reach * s2 * run + 20.0f * rear};
  for (int i = 0; i < 4; ++i) Turn(gait.legs[i], {angles[i], 0.0f, 0.0f});
  if (gait.body != nullptr) {
    // The absolute cosine lifts the body twice a cycle, by up to 0.12 at phase 0 and 0.5. Fully
    // reared, it stands 0.3 higher and 0.3 further back.
    gait.body->transform().SetLocalPosition(
        {0.0f, gait.baseY + 0.12f * std::abs(c) * run + 0.3f * rear, -0.3f * rear});
    Turn(gait.body, {-6.0f * s * run - 30.0f * rear, 0.0f, 0.0f});
  }
}

// Blends the bear between gallop and roar by roar_, which runs from 0 to 1, and then keeps the
// drawn figure at its distance from the runner.
class BearPose : public engine::Behaviour {
 public:
  Gait gait;
  GameObject* figure = nullptr;  // what is drawn of the bear, moved back as BearFigureShift says
  engine::MeshRenderer* mouth = nullptr;
  const engine::ClipPlayer* clips = nullptr;

 protected:
  // Placed before it shows, so its first frame is drawn where every later one is.
  void OnShown() override { Place(); }
  void OnFrame() override {
    const float dt = engine::GameTime().deltaTime();
    phase_ = std::fmod(phase_ + dt / 0.45f, 1.0f);
    // The roar: reared up, the head thrown back and shaken, the mouth wide.
    const bool roaring = clips != nullptr && clips->current() == "BearRoar";
    roar_ = Ease(roar_, roaring ? 1.0f : 0.0f, dt, 6.0f);
    Gallop(gait, phase_, 40.0f * (1.0f - roar_), roar_);
    // Three shakes to a gallop cycle, one every 0.15 s. The factor must stay whole, or the head
    // would jump as phase_ wraps from 1 to 0.
    const float shake = 14.0f * roar_ * std::sin(2.0f * kPi * 3.0f * phase_);
    Turn(gait.head, {-40.0f * roar_, shake, 0.0f});
    if (mouth != nullptr) mouth->size = {0.3f, 0.05f + 0.25f * roar_, 0.2f};
    Place();
  }

 private:
  // Looks for the object tagged "Player" until it finds one and keeps its transform from then on.
  // Until then the figure stays where it is.
  void Place() {
    if (runner_ == nullptr) {
      if (const GameObject* runner = gameObject().scene().FindWithTag("Player"))
        runner_ = &runner->transform();
    }
    if (runner_ == nullptr || figure == nullptr) return;
    // Measured from the bear's own object, which the shift does not move, so one frame's shift
    // does not feed into the next.
    const float gap = runner_->position().z - transform().position().z;
    figure->transform().SetLocalPosition({0.0f, 0.0f, BearFigureShift(gap)});
  }

  const engine::Transform* runner_ = nullptr;
  float phase_ = 0.0f;
  float roar_ = 0.0f;
};

class UnicornPose : public engine::Behaviour {
 public:
  Gait gait;

 protected:
  void OnFrame() override {
    phase_ = std::fmod(phase_ + engine::GameTime().deltaTime() / 0.5f, 1.0f);
    Gallop(gait, phase_, 35.0f);
  }

 private:
  float phase_ = 0.0f;
};

// The joint is at the hip, so the leg swings from its top. The hoof ends at hip.y - size.y: for
// the bear 0.85 - 0.85 = 0, the ground.
GameObject& Leg(GameObject& parent, glm::vec3 hip, glm::vec4 colour, glm::vec2 size,
                glm::vec4 hoof) {
  GameObject& leg = Joint(parent, "Leg", hip);
  Add(leg, Shape::kCylinder, colour, {0, -size.y / 2, 0}, {size.x, size.y, size.x});
  Add(leg, Shape::kCylinder, hoof, {0, -size.y + 0.06f, 0.02f},
      {size.x * 1.1f, 0.12f, size.x * 1.2f});
  return leg;
}

}  // namespace

std::span<const PrincessLook> PrincessLooks() { return kPrincessLooks; }

// Every call adds another renderer, so one object can wear many shapes. Callers keep pointers to
// earlier ones while adding more, so a component must keep its address.
engine::MeshRenderer& figure::Add(GameObject& object, Shape shape, glm::vec4 colour,
                                  glm::vec3 offset, glm::vec3 size) {
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.colour = colour;
  mesh.offset = offset;
  mesh.size = size;
  return mesh;
}

glm::vec4 ColourOf(Tint tint, const PrincessLook& look) {
  switch (tint) {
    case Tint::kDress: return look.dress;
    case Tint::kBodice: return look.bodice;
    case Tint::kSkin: return kSkin;
    case Tint::kHair: return look.hair;
    case Tint::kCrown: return look.crown;
    case Tint::kShoe: return kShoe;
    case Tint::kEye: return kEye;
  }
  return kSkin;
}

engine::MeshRenderer& AddBlobShadow(GameObject& object, glm::vec3 at, glm::vec2 size) {
  return Add(object, Shape::kCylinder, kShade, at, {size.x, 0.02f, size.y});
}

PrincessFigure& DressPrincessFigure(GameObject& body) {
  auto& figure = body.AddComponent<PrincessFigure>();
  GameObject& root = Joint(body, "Figure", {0, 0, 0});
  figure.root = &root;
  figure.arms[0] = &Joint(root, "ArmLeft", {-kShoulder.x, kShoulder.y, kShoulder.z});
  figure.arms[1] = &Joint(root, "ArmRight", kShoulder);
  figure.legs[0] = &Joint(root, "LegLeft", {-kHip.x, kHip.y, kHip.z});
  figure.legs[1] = &Joint(root, "LegRight", kHip);
  figure.tail = &Joint(root, "Hair", kNape);
  // In the order of the enumeration On, whose value is the index here; change the two together, or
  // pieces hang on the wrong joint.
  GameObject* joints[] = {&root,          figure.arms[0], figure.arms[1],
                          figure.legs[0], figure.legs[1], figure.tail};
  for (const PrincessPiece& piece : kPrincessPieces) {
    GameObject& on = *joints[static_cast<int>(piece.on)];
    // She starts in the first look. pieces remembers each mesh with its tint, so ColourOf can
    // supply the colours of another look without rebuilding her.
    auto& mesh =
        Add(on, piece.shape, ColourOf(piece.tint, kPrincessLooks[0]), piece.offset, piece.size);
    mesh.rotation = piece.rotation;
    if (piece.tint == Tint::kDress || piece.tint == Tint::kBodice) {
      mesh.texture = "fabric";
      mesh.textureScale = 1.5f;
    }
    if (piece.tint == Tint::kDress) figure.dress = &mesh;
    figure.pieces.push_back({&mesh, piece.tint});
  }
  Apply(figure, Pose{});
  return figure;
}

// Only her right arm takes the wave: armsOut 15 with wave 100 gives -15 and 115 degrees. Nothing
// is eased here.
void StandPrincess(PrincessFigure& figure, float armsOut, float wave) {
  Pose p;
  p.armZ[0] = -armsOut;
  p.armZ[1] = armsOut + wave;
  p.armX[1] = -20.0f;
  p.tail = 10.0f;
  Apply(figure, p);
}

// Strikes the pose at once, without easing. On a body with a running PrincessPose the next frame
// overwrites it.
void PosePrincess(PrincessFigure& figure, const std::string& state, float phase) {
  Apply(figure, PoseOf(state, phase));
}

// The body must be dressed already, or there is no figure to pose. The animator is taken from the
// body's parent; shadow may be null.
void AddPrincessPose(GameObject& body, engine::MeshRenderer* shadow) {
  auto& pose = body.AddComponent<PrincessPose>();
  pose.figure = body.GetComponent<PrincessFigure>();
  pose.body = &body;
  pose.shadow = shadow;
  if (GameObject* runner = body.parentObject())
    pose.animator = runner->GetComponent<engine::Animator>();
}

// With a gap 2 short of kBearDrawnGap the figure moves back by 2, so a bear neither turned nor
// scaled is drawn exactly kBearDrawnGap behind the runner.
float BearFigureShift(float gap) { return gap < kBearDrawnGap ? gap - kBearDrawnGap : 0.0f; }

void DressBearFigure(GameObject& bear, bool posed) {
  GameObject& figure = Joint(bear, "BearFigure", {0, 0, 0});
  // On the figure and not on the bear, so the shadow goes back with it when BearPose shifts it.
  AddBlobShadow(figure, {0, 0.03f, 0}, {1.9f, 2.6f});
  Gait gait;
  gait.baseY = 0.0f;
  GameObject& body = Joint(figure, "BearBody", {0, 0, 0});
  gait.body = &body;
  Add(body, Shape::kSphere, kFur, {0, 1.05f, 0}, {1.4f, 1.25f, 2.0f});
  Add(body, Shape::kSphere, kFur, {0, 1.35f, 0.55f}, {1.3f, 1.1f, 1.0f});     // the hump
  Add(body, Shape::kSphere, kFurDark, {0, 1.2f, -1.0f}, {0.3f, 0.3f, 0.3f});  // the tail
  GameObject& head = Joint(body, "BearHead", {0, 1.55f, 1.05f});
  gait.head = &head;
  Add(head, Shape::kSphere, kFur, {0, 0.1f, 0.15f}, {0.85f, 0.8f, 0.8f});
  Add(head, Shape::kSphere, kMuzzle, {0, -0.02f, 0.55f}, {0.42f, 0.32f, 0.36f});
  Add(head, Shape::kSphere, kEye, {0, 0.06f, 0.72f}, {0.14f, 0.1f, 0.08f});  // the nose
  auto& mouth = Add(head, Shape::kBox, kMouth, {0, -0.14f, 0.6f}, {0.3f, 0.05f, 0.2f});
  for (float side : {-1.0f, 1.0f}) {
    Add(head, Shape::kSphere, kFur, {side * 0.32f, 0.5f, 0.1f}, {0.26f, 0.26f, 0.14f});
    Add(head, Shape::kSphere, kMuzzle, {side * 0.32f, 0.5f, 0.15f}, {0.14f, 0.14f, 0.06f});
    Add(head, Shape::kSphere, kEye, {side * 0.2f, 0.22f, 0.52f}, {0.09f, 0.1f, 0.05f});
  }
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float z = i < 2 ? 0.6f : -0.6f;
    gait.legs[i] = &Leg(body, {side * 0.42f, 0.85f, z}, kFur, {0.38f, 0.85f}, kFurDark);
  }
  if (!posed) return;
  auto& pose = bear.AddComponent<BearPose>();
  pose.gait = gait;
  pose.figure = &figure;
  pose.mouth = &mouth;
  // The clip player must be on the bear before this call; without one the bear only gallops.
  pose.clips = bear.GetComponent<engine::ClipPlayer>();
}

void DressUnicornFigure(GameObject& unicorn, bool posed, bool rider) {
  // On the unicorn itself, not on its body joint, so the gallop's lift leaves the shadow on the
  // ground.
  AddBlobShadow(unicorn, {0, 0.03f, 0}, {1.1f, 2.0f});
  Gait gait;
  GameObject& body = Joint(unicorn, "UnicornBody", {0, 0, 0});
  gait.body = &body;
  Add(body, Shape::kSphere, kWhite, {0, 1.05f, 0}, {0.85f, 0.78f, 1.6f});
  // The neck rises forward to the head; the horn leans forward from its brow.
  Add(body, Shape::kCylinder, kWhite, {0, 1.5f, 0.62f}, {0.36f, 0.8f, 0.36f}).rotation = {30, 0, 0};
  GameObject& head = Joint(body, "UnicornHead", {0, 1.9f, 0.85f});
  gait.head = &head;
  Add(head, Shape::kSphere, kWhite, {0, 0, 0.12f}, {0.4f, 0.42f, 0.7f});
  Add(head, Shape::kSphere, {1.0f, 0.78f, 0.82f, 1}, {0, -0.06f, 0.44f}, {0.28f, 0.22f, 0.2f});
  Add(head, Shape::kCone, kGold, {0, 0.38f, 0.2f}, {0.1f, 0.5f, 0.1f}).rotation = {35, 0, 0};
  for (float side : {-1.0f, 1.0f}) {
    Add(head, Shape::kSphere, kEye, {side * 0.17f, 0.06f, 0.25f}, {0.06f, 0.08f, 0.06f});
    Add(head, Shape::kCone, kWhite, {side * 0.12f, 0.27f, -0.05f}, {0.09f, 0.16f, 0.09f});
  }
  // A mane down the back of the neck and a long tail, in violet.
  for (int i = 0; i < 4; ++i) {
    // t goes 0, 1/3, 2/3, 1, from y 2.0, z 0.68 at the head down to y 1.55, z 0.26.
    const float t = static_cast<float>(i) / 3.0f;
    Add(body, Shape::kSphere, kMane, {0, 2.0f - 0.45f * t, 0.68f - 0.42f * t},
        {0.2f, 0.32f, 0.26f});
  }
  Add(body, Shape::kCone, kMane, {0, 0.9f, -1.0f}, {0.26f, 0.8f, 0.26f}).rotation = {-150, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const float z = i < 2 ? 0.5f : -0.5f;
    gait.legs[i] = &Leg(body, {side * 0.26f, 0.8f, z}, kWhite, {0.17f, 0.8f}, kGold);
  }
  if (rider) {
    // She sits astride, a little forward of the middle, as on the boat.
    GameObject& seat = Joint(body, "UnicornPrincess", {0, 1.05f, 0.05f});
    // Scaled, her hips are at 1.05 + 0.8 * 0.5 = 1.45, just on the back, whose top is at 1.05 +
    // 0.39 = 1.44.
    seat.transform().SetLocalScale(glm::vec3(0.8f));
    PrincessFigure& figure = DressPrincessFigure(seat);
    Pose p;
    p.legX[0] = p.legX[1] = -80.0f;
    p.armX[0] = p.armX[1] = -50.0f;
    p.tail = 35.0f;
    // Replaces the resting pose from DressPrincessFigure. She gets no PrincessPose here, so she
    // keeps this one and is carried by the body joint.
    Apply(figure, p);
  }
  if (!posed) return;
  // The gait is copied, so this comes after its joints are filled in.
  unicorn.AddComponent<UnicornPose>().gait = gait;
}

}  // namespace game
