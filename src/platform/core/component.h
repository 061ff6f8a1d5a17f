#pragma once

#include <string_view>

namespace engine {

class Behaviour;
class GameObject;
class Transform;

// Anything attached to a scene object: colliders, bodies, interface elements and behaviours.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  virtual std::string_view className() const = 0;
  // The component as a behaviour, or null: cheaper than a cast on the contact path.
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  // Called once when the component is attached to its object, and once when the object is
  // removed from the scene. Engine modules use them to register with the scene's systems.
  virtual void OnAttached() {}
  virtual void OnRemoved() {}
  // Called when the object becomes active in the hierarchy, or stops being so.
  virtual void OnActivation(bool /*active*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
};

}  // namespace engine
