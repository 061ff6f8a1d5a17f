/*
 * Holds a scene's objects and runs the life of their behaviours: created, shown, first frame,
 * frame and physics hooks, hidden, destroyed. Attaching a component puts a behaviour on the lists,
 * and its creation hooks run at once, at FinishLoad, or when its object is first shown. The flags
 * created_, shown_ and started_ record how far each behaviour has come and keep hooks from running
 * twice. Destroy only marks an object; RemoveDestroyed later runs its last hooks and frees it, so
 * raw pointers on the lists hold through the frame.
 */
#include "platform/core/scene.h"

#include <fmt/format.h>
#include <algorithm>
#include <unordered_set>

#include "platform/core/animated.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {

namespace {

// Runs one hook and turns whatever it throws into a log line, so the remaining behaviours still
// get their turn. The hook name is used only in that line.
template <class F>
void RunGuarded(Behaviour& behaviour, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{}.{} threw: {}", behaviour.className(), hook, e.what()));
  } catch (...) {
    Log::Error(fmt::format("{}.{} threw an unknown exception", behaviour.className(), hook));
  }
}

// Asked again at each visit, because an earlier hook in the same walk may have hidden or destroyed
// the object.
bool Runnable(const Behaviour* b) {
  return !b->gameObject().isDestroyed() && b->isActiveAndEnabled();
}

}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Teardown runs in the destructor's body, where the members its hooks may reach, such as
// routines_, are still alive.
Scene::~Scene() { TearDown(); }

void Scene::Guarded(Behaviour& behaviour, const char* hook, const std::function<void()>& call) {
  RunGuarded(behaviour, hook, call);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  // keepWorld is false, so the new object keeps its default local placement and moves with the
  // parent.
  if (parent != nullptr) object.transform().SetParent(&parent->transform(), false);
  return object;
}

GameObject& Scene::Instantiate(const ObjectTemplate& recipe, GameObject* parent) {
  // Raises the load depth so that no behaviour wakes in a half-built object. If the scene is
  // already loading, the hooks wait for the outermost FinishLoad.
  BeginLoad();
  GameObject& object = CreateObject(recipe.name, parent);
  object.SetTag(recipe.tag);
  object.transform().SetLocalPosition(recipe.position);
  object.transform().SetLocalRotation(recipe.rotation);
  object.transform().SetLocalScale(recipe.scale);
  // Set directly, without activation hooks, since nothing is attached yet; HierarchyChanged must
  // then be called by hand.
  object.activeSelf_ = recipe.active;
  GameObject::HierarchyChanged();
  if (recipe.build) recipe.build(object);
  FinishLoad();
  return object;
}

void Scene::FinishLoad() {
  // Loads nest: at depth 2 this call only lowers it to 1, and the call that reaches 0 wakes the
  // behaviours. A call without a matching BeginLoad does nothing.
  if (loadDepth_ == 0 || --loadDepth_ > 0) return;
  // Behaviours made while loading, in creation order; hidden ones wait until first shown.
  std::vector<Behaviour*> deferred = std::move(deferredCreation_);
  deferredCreation_.clear();
  for (Behaviour* b : deferred) {
    // Checked at each turn, because an earlier hook in this loop may have woken, hidden or
    // destroyed a later behaviour.
    if (b->created_ || !b->gameObject().activeInHierarchy() || b->gameObject().isDestroyed())
      continue;
    Awaken(*b);
  }
}

void Scene::Awaken(Behaviour& behaviour) {
  // Set before the hook, so that an OnCreate which hides and shows its own object does not wake
  // the behaviour again.
  behaviour.created_ = true;
  RunGuarded(behaviour, "OnCreate", [&] { behaviour.OnCreate(); });
  // OnCreate may have disabled the behaviour, hidden its object or already caused it to be shown,
  // so the state is read afterwards.
  if (behaviour.enabled_ && behaviour.gameObject().activeInHierarchy() && !behaviour.shown_) {
    Show(behaviour);
  }
}

void Scene::Show(Behaviour& behaviour) {
  behaviour.shown_ = true;
  RunGuarded(behaviour, "OnShown", [&] { behaviour.OnShown(); });
}

void Scene::Hide(Behaviour& behaviour) {
  behaviour.shown_ = false;
  RunGuarded(behaviour, "OnHidden", [&] { behaviour.OnHidden(); });
}

void Scene::OnComponentAttached(GameObject& object, Component& component) {
  BumpStructure();
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (behaviour == nullptr) return;
  behaviours_.push_back(behaviour);
  // Queued even when hidden; RunFirstFrameHooks keeps it waiting until it is created and active.
  pendingFirstFrame_.push_back(behaviour);
  if (loading()) {
    deferredCreation_.push_back(behaviour);
  } else if (object.activeInHierarchy()) {
    Awaken(*behaviour);
  }
}

// Records the active state of a whole subtree, parents before children. It has to run before a
// change, as OnActivationChanged compares these values with the new ones.
void Scene::CollectSubtree(GameObject& root, std::vector<std::pair<GameObject*, bool>>& out) const {
  out.emplace_back(&root, root.activeInHierarchy());
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

void Scene::OnActivationChanged(GameObject& /*root*/,
                                const std::vector<std::pair<GameObject*, bool>>& before) {
  for (const auto& [object, wasActive] : before) {
    const bool nowActive = object->activeInHierarchy();
    // A child that is itself switched off stays inactive when its parent is shown, so it gets no
    // hooks.
    if (wasActive == nowActive) continue;
    for (const auto& component : object->components()) {
      component->OnActivation(nowActive);
      auto* b = dynamic_cast<Behaviour*>(component.get());
      if (b == nullptr) continue;
      if (nowActive) {
        if (!b->created_) {
          if (!loading()) Awaken(*b);
        } else if (b->enabled_ && !b->shown_ && b->gameObject().activeInHierarchy()) {
          Show(*b);
        }
      } else {
        if (b->shown_) Hide(*b);
        routines_.StopAll(*b);
      }
    }
  }
}

void Scene::Destroy(GameObject& object) {
  object.destroyed_ = true;
  GameObject::HierarchyChanged();
  destroyPending_ = true;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->tag() == tag && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    if (o->tag() == tag && o->activeInHierarchy()) found.push_back(o.get());
  }
  return found;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->name() == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

Behaviour* Scene::FindBehaviour(std::string_view className, bool activeOnly) const {
  for (Behaviour* b : behaviours_) {
    if (b->className() != className) continue;
    if (!activeOnly || b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

void Scene::RemoveAnimated(const Animated& animated) { std::erase(animated_, &animated); }

void Scene::RunPhysicsStep() {
  // Hooks may append behaviours and reallocate the vector, hence the fixed count and the access by
  // index.
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && Runnable(b)) RunGuarded(*b, "OnPhysicsStep", [b] { b->OnPhysicsStep(); });
  }
  // The world moves after the hooks, so what they change counts in this same step. Without a
  // physics world there is nothing to step.
  if (physics_) physics_->Step(static_cast<float>(Time::kPhysicsStep));
}

// Gives each behaviour its OnFirstFrame once. With A, hidden B and C queued, and D added by A's
// hook, A and C run and the queue becomes B, D.
void Scene::RunFirstFrameHooks() {
  const std::size_t count = pendingFirstFrame_.size();
  std::vector<Behaviour*> waiting;
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = pendingFirstFrame_[i];
    if (b->gameObject().isDestroyed()) continue;
    if (!b->created_ || !b->isActiveAndEnabled()) {
      waiting.push_back(b);
      continue;
    }
    // Set before the call, so a first-frame hook that throws is not tried again and the frame
    // hooks still follow.
    b->started_ = true;
    RunGuarded(*b, "OnFirstFrame", [b] { b->OnFirstFrame(); });
  }
  // Behaviours added by first-frame hooks wait for the next frame.
  waiting.insert(waiting.end(), pendingFirstFrame_.begin() + static_cast<std::ptrdiff_t>(count),
                 pendingFirstFrame_.end());
  pendingFirstFrame_ = std::move(waiting);
}

void Scene::RunFrameHooks() {
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && Runnable(b)) RunGuarded(*b, "OnFrame", [b] { b->OnFrame(); });
  }
}

void Scene::RunDelayedCalls(double scaledNow, double realNow) {
  delayedCalls_.RunDue(scaledNow, realNow);
}

void Scene::RunRoutines(double scaledNow, double realNow, long long frame) {
  routines_.ResumeDue(scaledNow, realNow, frame);
}

void Scene::RunAnimation(float deltaTime) {
  const std::size_t count = animated_.size();
  // Advance may lead to RemoveAnimated, which shortens the list; the second bound keeps the index
  // inside it.
  for (std::size_t i = 0; i < count && i < animated_.size(); ++i) {
    Animated* a = animated_[i];
    if (a->gameObject().activeInHierarchy() && !a->gameObject().isDestroyed())
      a->Advance(deltaTime);
  }
}

void Scene::RemoveDestroyed() {
  if (!destroyPending_) return;
  // Cleared first, so that a Destroy called by the hooks below sets it again for the next removal.
  destroyPending_ = false;
  std::vector<GameObject*> doomed;
  for (const auto& o : objects_) {
    if (o->isDestroyed()) doomed.push_back(o.get());
  }
  BumpStructure();
  // All last hooks run while every doomed object still exists, so they can still reach one
  // another.
  for (GameObject* o : doomed) RemoveObject(*o);
  const std::unordered_set<const GameObject*> gone(doomed.begin(), doomed.end());
  for (GameObject* o : doomed) {
    Transform* parent = o->transform().parent();
    // Only a parent that survives needs its child list mended; one that is going too is freed
    // along with its list.
    if (parent != nullptr && !gone.count(&parent->gameObject()))
      parent->RemoveChild(&o->transform());
  }
  auto isGone = [&](const Behaviour* b) { return gone.count(&b->gameObject()) > 0; };
  // These lists are cleaned before objects_, because isGone reads each behaviour's object and
  // erasing from objects_ frees it.
  std::erase_if(behaviours_, isGone);
  std::erase_if(pendingFirstFrame_, isGone);
  std::erase_if(deferredCreation_, isGone);
  std::erase_if(objects_, [&](const auto& o) { return gone.count(o.get()) > 0; });
}

void Scene::RemoveObject(GameObject& object) {
  for (const auto& component : object.components()) {
    auto* b = dynamic_cast<Behaviour*>(component.get());
    if (b == nullptr) continue;
    if (b->shown_) Hide(*b);
    routines_.StopAll(*b);
    // Pending work is cancelled after OnHidden and before OnDestroyed. A behaviour that was never
    // created gets no OnDestroyed.
    delayedCalls_.CancelAll(*b);
    if (b->created_) RunGuarded(*b, "OnDestroyed", [b] { b->OnDestroyed(); });
  }
  // A second pass, so that OnRemoved starts only after the hooks of all behaviours on the object
  // have run.
  for (const auto& component : object.components()) component->OnRemoved();
}

void Scene::TearDown() {
  if (tearingDown_) return;
  tearingDown_ = true;
  for (const auto& o : objects_) o->destroyed_ = true;
  GameObject::HierarchyChanged();
  destroyPending_ = true;
  RemoveDestroyed();
  // Objects made by teardown hooks go too, without hooks.
  for (const auto& o : objects_) {
    for (const auto& component : o->components()) component->OnRemoved();
  }
  objects_.clear();
  behaviours_.clear();
  pendingFirstFrame_.clear();
  deferredCreation_.clear();
}

void Scene::DispatchContact(GameObject& target, ContactPhase phase, const Contact& contact) {
  const std::size_t count = target.components().size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = target.components()[i]->AsBehaviour();
    // Neither started_ nor the object's active state is checked, so a contact can arrive before
    // OnFirstFrame.
    if (b == nullptr || !b->created_ || !b->enabled_) continue;
    switch (phase) {
      case ContactPhase::kEnter:
        RunGuarded(*b, "OnContactEnter", [&] { b->OnContactEnter(contact); });
        break;
      case ContactPhase::kStay:
        RunGuarded(*b, "OnContactStay", [&] { b->OnContactStay(contact); });
        break;
      case ContactPhase::kExit:
        RunGuarded(*b, "OnContactExit", [&] { b->OnContactExit(contact); });
        break;
    }
  }
}

}  // namespace engine
