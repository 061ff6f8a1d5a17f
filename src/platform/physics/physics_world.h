#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/physics_stepper.h"
#include "platform/physics/box_collider.h"

namespace engine {

class Rigidbody;
class Scene;

// Contacts and bodies of one scene, advanced once per physics step.
//
// A pair of colliders is tested when at least one of them belongs to a rigid body (its own
// object or an ancestor has one), they are not on the same body, and both are participating.
// The test is swept: each collider's box is moved linearly from where it was at the previous
// step to where it is now, and the pair touches if the moving boxes overlap at any moment of
// the step, so a thin volume cannot be passed through at any path speed. Boxes closer than a
// tenth of a millimetre count as touching, so a body resting on a box keeps its contact. The
// step that moves a pair apart still touches it; the exit comes with the first step spent
// apart.
//
// Contacts go to the behaviours of each collider's object and, when it differs, to those of
// the object holding the collider's rigid body. Each step dispatches all enters, then all
// stays, then all exits, each in the order the colliders were registered. A pair whose
// collider stops taking part (disabled, hidden, destroyed or removed) is dropped without an
// exit; that includes a pair whose other side was hidden by an earlier handler this step.
//
// Solid (non-trigger) boxes block bodies that are not kinematic: after moving, such a body is
// pushed out of each solid box of another body or of the scene along the shallowest axis, and
// its velocity into that box is cleared.
class PhysicsWorld : public PhysicsStepper {
 public:
  explicit PhysicsWorld(Scene& scene) : scene_(scene) {}

  void Add(BoxCollider& collider);
  void Remove(BoxCollider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

  // Integrates the bodies over dt, then finds contacts and dispatches enter, stay and exit.
  void Step(float dt) override;

  // The participating solid (non-trigger) colliders, in registration order; read at once by
  // character controllers when they move.
  std::vector<BoxCollider*> SolidColliders() const;

  std::size_t contactCount() const;
  // Physics steps run so far in this scene.
  std::uint64_t stepCount() const;

 private:
  Scene& scene_;
  // Implementation state (colliders, bodies, previous bounds, current contacts).
  struct State;
  struct StateDeleter {
    void operator()(State* state) const;
  };
  State* state();
  std::unique_ptr<State, StateDeleter> state_;
};

}  // namespace engine
