#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/delayed_calls.h"
#include "platform/core/game_object.h"
#include "platform/core/object_template.h"
#include "platform/core/physics_stepper.h"
#include "platform/core/routines.h"

namespace engine {

class Animated;
class Behaviour;
class PhysicsWorld;
struct Contact;

enum class ContactPhase { kEnter, kStay, kExit };

// One loaded scene: its objects, their behaviours, and the scene's delayed calls, routines
// and physics. Walking a list never changes it: objects made during a step join the lists
// at once but are only visited from the next step on, and destroyed objects are removed at
// the end of the frame.
class Scene {
 public:
  explicit Scene(std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }

  // A new empty object. While the scene is loading, creation hooks wait for FinishLoad.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A new object built from a template, placed as the template says (relative to parent when
  // one is given). Creation hooks of the whole object run before this returns.
  GameObject& Instantiate(const ObjectTemplate& recipe, GameObject* parent = nullptr);
  // The object and its children are removed at the end of this frame.
  void Destroy(GameObject& object);

  // The first active object with the tag / the name, in creation order. An object destroyed
  // during this frame is still found until it is removed at the frame's end.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  // The first behaviour of the class (by its operation table's class name).
  Behaviour* FindBehaviour(std::string_view className, bool activeOnly) const;

  template <class T>
  T* FindObjectOfType(bool includeHidden = false) const {
    for (const auto& object : objects_) {
      if (!includeHidden && !object->activeInHierarchy()) continue;
      if (T* c = object->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Changes whenever a component is added, an object is removed or re-parented, so that
  // systems may cache what they looked up in the hierarchy.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void BumpStructure() { ++structureVersion_; }
  std::size_t behaviourCount() const { return behaviours_.size(); }

  // Scene loading: objects made between BeginLoad and FinishLoad get their creation and show
  // hooks at FinishLoad, in creation order, as if the whole scene appeared at once. A new
  // scene starts loading; Runtime::LoadScene finishes it.
  void BeginLoad() { ++loadDepth_; }
  void FinishLoad();
  bool loading() const { return loadDepth_ > 0; }

  DelayedCalls& delayedCalls() { return delayedCalls_; }
  Routines& routines() { return routines_; }
  // The scene's physics world, made on first use. Defined by the physics layer
  // (platform/physics/physics_world.cpp), so that the core does not depend on it.
  PhysicsWorld& physics();

  // The steps of one frame, called in order by the runtime (see runtime.h).
  void RunPhysicsStep();
  void RunFirstFrameHooks();
  void RunFrameHooks();
  void RunDelayedCalls(double scaledNow, double realNow);
  void RunRoutines(double scaledNow, double realNow, long long frame);
  void RunAnimation(float deltaTime);
  void RemoveDestroyed();

  // Components advanced in the animation step (animators, clip players, tweens).
  void AddAnimated(Animated& animated) { animated_.push_back(&animated); }
  void RemoveAnimated(const Animated& animated);

  // Engine side: hooks, wrapped so that a throwing behaviour is logged and the frame goes on.
  void DispatchContact(GameObject& target, ContactPhase phase, const Contact& contact);
  void OnActivationChanged(GameObject& root,
                           const std::vector<std::pair<GameObject*, bool>>& before);
  void OnComponentAttached(GameObject& object, Component& component);
  void CollectSubtree(GameObject& root, std::vector<std::pair<GameObject*, bool>>& out) const;
  // Runs call; an exception is logged with the behaviour's class and the hook's name.
  void Guarded(Behaviour& behaviour, const char* hook, const std::function<void()>& call);

 private:
  void Awaken(Behaviour& behaviour);
  void Show(Behaviour& behaviour);
  void Hide(Behaviour& behaviour);
  void RemoveObject(GameObject& object);
  void TearDown();
  friend class Behaviour;

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingFirstFrame_;
  std::vector<Behaviour*> deferredCreation_;
  std::vector<Animated*> animated_;
  DelayedCalls delayedCalls_;
  Routines routines_;
  std::unique_ptr<PhysicsStepper> physics_;
  int loadDepth_ = 1;
  std::uint64_t structureVersion_ = 0;
  bool destroyPending_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
