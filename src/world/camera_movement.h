#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"

namespace game {

// A desktop test camera: the left and right arrow keys slide it along x, easing off when let
// go. No scene of the game carries it.
class CameraMovement : public engine::Behaviour {
 public:
  // The on-screen hint's look: upper centre, a full-width band 100 pixels high.
  struct TextStyle {
    int fontSize = 32;
    glm::vec4 colour{1.0f};
    bool upperCentre = true;
  };
  static constexpr float kMaxSpeed = 10.0f;
  static constexpr float kAcceleration = 10.0f;
  static constexpr float kDecay = 1.5f;
  static constexpr float kMinX = -34.0f;
  static constexpr float kMaxX = 33.0f;
  static constexpr float kHintHeight = 100.0f;
  static constexpr const char* kHint = "Use LEFT and RIGHT arrow to move with the camera.";

  float m_CameraSpeed = 0.0f;
  glm::vec3 m_CameraPosition{0.0f, 0.0f, -2.5f};
  TextStyle m_Style;

  const engine::OperationTable& operations() const override;

 protected:
  void OnFirstFrame() override;
  // Every frame: speed from the keys, then the camera's place.
  void OnFrame() override;
};

}  // namespace game
