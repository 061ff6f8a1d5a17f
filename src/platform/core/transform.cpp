/*
 * Computes world placement from local values through the parent chain and keeps the tree links.
 * Setters that take world values convert them to local ones, store them and call Moved, which
 * drops the kept matrices below. Re-parenting also tells the owner and the scene, whose structure
 * version guards cached lookups.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace engine {

glm::quat Euler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::mat4 Transform::localToWorld() const {
  if (worldKept_) return world_;
  // Translation x rotation x scale, written out: the rotation's columns scaled, then moved.
  const glm::mat3 turn = glm::mat3_cast(localRotation_);
  glm::mat4 local(1.0f);
  for (int c = 0; c < 3; ++c) local[c] = glm::vec4(turn[c] * localScale_[c], 0.0f);
  local[3] = glm::vec4(localPosition_, 1.0f);
  // The parent's call keeps its own matrix as well, so a kept matrix has kept ones above it, which
  // Moved relies on.
  world_ = parent_ ? parent_->localToWorld() * local : local;
  worldKept_ = true;
  return world_;
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation. Under a parent scaled (2,1,1), a child
// turned 90 degrees about z still reports (2,1,1).
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Moved();
}

void Transform::SetRotation(glm::quat world) {
  // Takes the parent's turn out: under a parent at 90 degrees about y, a world turn of 120 about y
  // is stored as 30.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  Moved();
}

void Transform::Translate(glm::vec3 delta, Space space) {
  const glm::vec3 worldDelta = space == Space::kSelf ? rotation() * delta : delta;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
  const glm::quat turn = Euler(eulerDegrees);
  if (space == Space::kSelf) {
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Refuses a parent from its own subtree, as the loop would make walks up the chain endless.
  if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) return;
  // World values and active state are read before the links change, since they depend on the old
  // parent.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  GameObject::HierarchyChanged();
  Moved();
  if (keepWorld) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scaled 2 is stored as 3.
    localScale_ = worldScale / parentScale;
    Moved();
  }
  owner_.scene().BumpStructure();
  owner_.OnHierarchyChanged(wasActive);
}

void Transform::DetachChildren() {
  // Copied because SetParent erases from children_ during the loop.
  const std::vector<Transform*> children = children_;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

void Transform::SetAsFirstSibling() {
  if (parent_ == nullptr) return;
  std::vector<Transform*>& siblings = parent_->children_;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end() || it == siblings.begin()) return;
  // Shifts the earlier siblings back by one and keeps their order: A, B, C becomes C, A, B for C.
  std::rotate(siblings.begin(), it, it + 1);
  owner_.scene().BumpStructure();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Leaves the child's parent_ untouched; SetParent resets it itself.
void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace engine
