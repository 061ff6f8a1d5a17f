#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;

enum class Space { kSelf, kWorld };

// Rotation from angles in degrees: about z first, then x, then y.
glm::quat Euler(glm::vec3 degrees);

// Placement of a scene object: local position, rotation and scale relative to its parent.
// World values are computed through the parent chain on request; the local-to-world matrix is
// kept until this transform or an ancestor changes.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    Moved();
  }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    Moved();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);

  // Moves by delta, given in this transform's own axes (kSelf) or in world axes.
  void Translate(glm::vec3 delta, Space space = Space::kSelf);
  // Rotates by Euler angles in degrees about its own axes (kSelf) or the world axes.
  void Rotate(glm::vec3 eulerDegrees, Space space = Space::kSelf);

  glm::mat4 localToWorld() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 TransformDirection(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Re-parents this transform; with keepWorld the world placement stays as it was.
  // A null parent makes it a root object.
  void SetParent(Transform* parent, bool keepWorld = true);
  // Makes every child a root object, keeping its world placement.
  void DetachChildren();
  // Moves this transform to the front of its parent's children: the interface draws it before
  // its siblings, behind them.
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class Scene;
  void RemoveChild(Transform* child);
  // Forgets the kept matrix of this transform and its descendants. A kept matrix implies kept
  // ones all the way up, so a descendant of one already forgotten has nothing kept either.
  void Moved() {
    if (!worldKept_) return;
    worldKept_ = false;
    for (Transform* child : children_) child->Moved();
  }

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool worldKept_ = false;
};

}  // namespace engine
