#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/component.h"

namespace engine {

// A body moved by the physics step. Gravity applies only to a non-kinematic body with
// useGravity set. Contacts of colliders on the body's object and its children are also
// reported to the body's object.
class Rigidbody : public Component {
 public:
  static constexpr float kGravity = 9.81f;

  bool useGravity = true;
  bool isKinematic = false;
  glm::vec3 velocity{0.0f};

  std::string_view className() const override { return "Rigidbody"; }

 protected:
  void OnAttached() override;
  void OnRemoved() override;
};

}  // namespace engine
