#include "scenes/world_visuals.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/app/application.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/figure_kit.h"

namespace game {

namespace {

using engine::Shape;
using figure::Add;
using figure::kWood;

const glm::vec4 kDeer{0.70f, 0.47f, 0.27f, 1.0f};
const glm::vec4 kDeerLight{0.93f, 0.86f, 0.74f, 1.0f};
const glm::vec4 kAntler{0.85f, 0.78f, 0.62f, 1.0f};
const glm::vec4 kLava{0.95f, 0.32f, 0.08f, 1.0f};
const glm::vec4 kLavaCore{1.0f, 0.85f, 0.25f, 0.9f};
const glm::vec4 kWater{0.30f, 0.58f, 0.92f, 1.0f};
const glm::vec4 kFoam{0.85f, 0.94f, 1.0f, 0.55f};
const glm::vec4 kRock{0.55f, 0.53f, 0.50f, 1.0f};
const glm::vec4 kLeaves{0.20f, 0.55f, 0.22f, 1.0f};
constexpr float kFlowSpeed = 3.0f;  // units a second the ripples travel towards her
constexpr float kRippleGap = 6.0f;
constexpr float kWaterTile = 4.0f;

// A deer hit by her rears up on its hind legs and twists away while its "getHit" clip plays
// (the clip lifts it; this turns it), then runs on.
class DeerPose : public engine::Behaviour {
 public:
  const engine::ClipPlayer* clips = nullptr;
  float length = 0.6f;

 protected:
  void OnFrame() override {
    float rear = 0.0f, twist = 0.0f;
    if (clips != nullptr && clips->current() == "getHit" && clips->isPlaying()) {
      const float t = std::clamp(clips->clipTime() / length, 0.0f, 1.0f);
      rear = std::sin(kPi * t);
      twist = std::sin(2.0f * kPi * t);
    }
    transform().SetLocalRotation(engine::Euler({-50.0f * rear, 30.0f * twist, 10.0f * twist}));
  }

 private:
  static constexpr float kPi = 3.14159265f;
};

// A deer facing its own +z, about 1.3 high before its random size.
void DressDeer(engine::GameObject& figure) {
  if (engine::GameObject* deer = figure.parentObject())
    figure.AddComponent<DeerPose>().clips = deer->GetComponent<engine::ClipPlayer>();
  Add(figure, Shape::kSphere, kDeer, {0, 0.78f, 0}, {0.42f, 0.42f, 0.95f});
  Add(figure, Shape::kSphere, kDeerLight, {0, 0.7f, 0.05f}, {0.3f, 0.26f, 0.7f});
  Add(figure, Shape::kCylinder, kDeer, {0, 1.02f, 0.38f}, {0.14f, 0.4f, 0.14f}).rotation = {30, 0,
                                                                                            0};
  Add(figure, Shape::kSphere, kDeer, {0, 1.22f, 0.52f}, {0.22f, 0.22f, 0.34f});
  Add(figure, Shape::kSphere, {0.12f, 0.08f, 0.06f, 1}, {0, 1.2f, 0.7f}, glm::vec3(0.07f));
  Add(figure, Shape::kSphere, kDeerLight, {0, 0.9f, -0.48f}, {0.12f, 0.14f, 0.1f});
  for (float side : {-1.0f, 1.0f}) {
    Add(figure, Shape::kCone, kAntler, {side * 0.09f, 1.45f, 0.48f}, {0.05f, 0.34f, 0.05f})
        .rotation = {0, 0, side * -25.0f};
    Add(figure, Shape::kSphere, kDeer, {side * 0.12f, 1.32f, 0.44f}, {0.1f, 0.06f, 0.06f});
    for (float z : {-0.3f, 0.3f})
      Add(figure, Shape::kCylinder, kDeer, {side * 0.13f, 0.3f, z}, {0.08f, 0.6f, 0.08f});
  }
}

// A rolling ball of lava with a bright core and flames; it spins as a whole.
void DressLavaBall(engine::GameObject& ball) {
  const auto* volume = ball.GetComponent<engine::BoxCollider>();
  const glm::vec3 centre = volume != nullptr ? volume->center : glm::vec3(0, 0.5f, 0);
  Add(ball, Shape::kSphere, kLava, centre, glm::vec3(1.0f)).unlit = true;
  auto& core = Add(ball, Shape::kSphere, kLavaCore, centre, glm::vec3(1.08f));
  core.colour.a = 0.35f;
  core.unlit = true;
  for (int i = 0; i < 4; ++i) {
    const float a = static_cast<float>(i) * 90.0f;
    auto& flame = Add(ball, Shape::kCone, kLavaCore, centre, {0.35f, 0.5f, 0.35f});
    flame.offset +=
        glm::vec3(std::sin(glm::radians(a)) * 0.45f, 0.45f, std::cos(glm::radians(a)) * 0.45f);
    flame.rotation = {std::cos(glm::radians(a)) * 35.0f, 0, -std::sin(glm::radians(a)) * 35.0f};
    flame.unlit = true;
  }
}

// Ripples that travel along the water (its own x, towards her) and wrap round.
class WaterFlow : public engine::Behaviour {
 public:
  std::vector<engine::MeshRenderer*> ripples;
  float length = 1.0f;

 protected:
  void OnFrame() override {
    const float step = kFlowSpeed * engine::GameTime().deltaTime();
    for (engine::MeshRenderer* ripple : ripples) {
      ripple->offset.x -= step;
      if (ripple->offset.x < -length / 2) ripple->offset.x += length;
    }
  }
};

// A dark rim round the water: where it begins and ends reads against the path without its
// blue (in grey, or to an eye that does not tell blue from the path's sand).
void AddWaterEdges(engine::GameObject& water, glm::vec3 size) {
  constexpr float kEnd = 0.7f, kSide = 0.3f, kKerb = 0.35f;  // the kerbs cover the sides' edge
  const glm::vec4 rim{0.03f, 0.06f, 0.16f, 1.0f};
  const int tiles = std::max(1, static_cast<int>(std::ceil(size.x / kWaterTile)));
  const float tile = size.x / static_cast<float>(tiles);
  for (const float end : {-1.0f, 1.0f}) {
    Add(water, Shape::kPlane, rim, {end * (size.x - kEnd) / 2, 0.055f, 0}, {kEnd, 1, size.z});
    // In tiles, as the surface, so that the sides follow the world's bend.
    const float side = end * (size.z / 2 - kKerb - kSide / 2);
    for (int i = 0; i < tiles; ++i) {
      const float x = -size.x / 2 + tile * (static_cast<float>(i) + 0.5f);
      Add(water, Shape::kPlane, rim, {x, 0.055f, side}, {tile, 1, kSide});
    }
  }
}

void DressWater(engine::GameObject& water) {
  const auto* volume = water.GetComponent<engine::BoxCollider>();
  const glm::vec3 size = volume != nullptr ? volume->size : glm::vec3(10, 1, 8);
  // In tiles: the world bend is worked out at corners, and one long plane would not follow it.
  const int tiles = std::max(1, static_cast<int>(std::ceil(size.x / kWaterTile)));
  const float tile = size.x / static_cast<float>(tiles);
  for (int i = 0; i < tiles; ++i) {
    const float x = -size.x / 2 + tile * (static_cast<float>(i) + 0.5f);
    auto& surface = Add(water, Shape::kPlane, kWater, {x, 0.04f, 0}, {tile, 1, size.z});
    surface.texture = "water";
    surface.textureScale = 0.5f;
  }
  AddWaterEdges(water, size);
  auto& flow = water.AddComponent<WaterFlow>();
  flow.length = size.x;
  for (float x = -size.x / 2; x < size.x / 2; x += kRippleGap) {
    auto& ripple = Add(water, Shape::kPlane, kFoam, {x, 0.07f, 0}, {0.5f, 1, size.z * 0.9f});
    ripple.unlit = true;
    flow.ripples.push_back(&ripple);
  }
}

// A tree on the verge over the drop point; what falls from it is a rock.
void DressDropper(engine::GameObject& dropper) {
  const engine::GameObject* drop = nullptr;
  for (const engine::Transform* child : dropper.transform().children())
    if (child->gameObject().name() == "Drop") drop = &child->gameObject();
  const float z = drop != nullptr ? drop->transform().localPosition().z : 6.0f;
  const float side = z < 0.0f ? -1.0f : 1.0f;
  Add(dropper, Shape::kCylinder, kWood, {0, 3.5f, z + side * 0.8f}, {0.45f, 7.0f, 0.45f});
  Add(dropper, Shape::kSphere, kLeaves, {0, 7.2f, z + side * 0.4f}, {3.2f, 2.4f, 3.2f});
}

void DressDrop(engine::GameObject& drop) {
  Add(drop, Shape::kSphere, kRock, {0, 0, 0}, {0.9f, 0.7f, 0.8f});
  Add(drop, Shape::kSphere, kRock * glm::vec4(0.85f, 0.85f, 0.85f, 1), {0.2f, 0.1f, 0.15f},
      {0.5f, 0.4f, 0.5f});
}

// The camera's light follows the day light's intensity.
class DayLightTint : public engine::Behaviour {
 protected:
  void OnFrame() override {
    engine::Scene& scene = gameObject().scene();
    if (camera_ == nullptr) {
      camera_ = scene.FindObjectOfType<engine::Camera>(true);
      if (camera_ != nullptr) base_ = camera_->lightColour;
    }
    const auto* light = scene.FindObjectOfType<engine::Light>(true);
    if (camera_ != nullptr && light != nullptr) camera_->lightColour = base_ * light->intensity;
  }

 private:
  engine::Camera* camera_ = nullptr;
  glm::vec3 base_{1.0f};
};

bool ParentNamed(const engine::GameObject& object, const char* name) {
  const engine::GameObject* parent = object.parentObject();
  return parent != nullptr && parent->name() == name;
}

}  // namespace

bool DressWorldFigure(engine::GameObject& object) {
  const std::string& tag = object.tag();
  if (tag == "Fire" || tag == "LFire" || tag == "RFire") {
    DressLavaBall(object);
  } else if (tag == "Water") {
    DressWater(object);
  } else if (object.name() == "Figure" && ParentNamed(object, "Deer")) {
    DressDeer(object);
  } else if (object.name() == "Dropper") {
    DressDropper(object);
  } else if (object.name() == "Drop" && ParentNamed(object, "Dropper")) {
    DressDrop(object);
  } else {
    return false;
  }
  return true;
}

// The rain she runs through: streaks falling around her and down the path ahead of the view,
// drawn while the rain object is shown (it rides on her, so only in a run). Where each streak
// starts is the picture's own business and is not drawn from the game's seeded draws.
class RainFall : public engine::Behaviour {
 public:
  std::vector<engine::Transform*> drops;

 protected:
  void OnFrame() override {
    const float fall = kFallSpeed * engine::GameTime().deltaTime();
    for (engine::Transform* drop : drops) {
      glm::vec3 p = drop->localPosition();
      p.y -= fall;
      if (p.y < 0.0f) p.y += kHeight;
      drop->SetLocalPosition(p);
    }
  }

 public:
  static constexpr float kFallSpeed = 16.0f;
  static constexpr float kHeight = 12.0f;
};

void DressRain(engine::GameObject& rain) {
  constexpr int kDrops = 140;
  const glm::vec4 streak{0.88f, 0.93f, 1.0f, 0.7f};
  std::minstd_rand spread(20260301u);
  std::uniform_real_distribution<float> x(-7.0f, 7.0f), y(0.0f, RainFall::kHeight), z(-8.0f, 30.0f);
  auto& fall = rain.AddComponent<RainFall>();
  for (int i = 0; i < kDrops; ++i) {
    engine::GameObject& drop = rain.scene().CreateObject("RainDrop", &rain);
    const float dx = x(spread), dy = y(spread), dz = z(spread);
    drop.transform().SetLocalPosition({dx, dy, dz});
    Add(drop, Shape::kBox, streak, {0, 0, 0}, {0.03f, 0.6f, 0.03f}).rotation = {0, 0, 8};
    fall.drops.push_back(&drop.transform());
  }
}

void AddWorldVisuals(engine::Scene& scene) {
  scene.CreateObject("DayLightTint").AddComponent<DayLightTint>();
  if (!engine::Application().drawn()) return;
  std::vector<engine::GameObject*> rains;
  for (const auto& object : scene.objects())
    if (object->name() == "Rain") rains.push_back(object.get());
  for (engine::GameObject* rain : rains) DressRain(*rain);
}

}  // namespace game
