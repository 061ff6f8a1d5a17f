#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

namespace engine {

class GameObject;

// A recipe for a scene object, as a designer would author a prefab: its name, tag and
// placement, and a build step that adds its components and children. Instantiate makes a new
// object from it; the creation hooks run once the whole object is built.
struct ObjectTemplate {
  std::string name;
  std::string tag = "Untagged";
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  bool active = true;
  std::function<void(GameObject&)> build;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

inline TemplateRef MakeTemplate(ObjectTemplate t) {
  return std::make_shared<const ObjectTemplate>(std::move(t));
}

}  // namespace engine
