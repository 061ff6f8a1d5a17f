/*
 * Works out whether an object is active or destroyed from its own flags and its parents', and
 * tells the scene when the active state changes. Chain results are cached against one global
 * change count, so HierarchyChanged must run after a flag or parent changes and before the state
 * is read again.
 */
#include "platform/core/game_object.h"

#include "platform/core/core_runtime.h"
#include "platform/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() { *lifeToken_ = nullptr; }

// Frames ask every object's state many times between changes: it is kept until the next.
const GameObject::ChainState& GameObject::WorkOutChain() const {
  const GameObject* parent = parentObject();
  const ChainState up = parent != nullptr ? parent->Chain() : ChainState{};
  chain_ = {hierarchyChanges_, up.active && activeSelf_, up.destroyed || destroyed_};
  return chain_;
}

GameObject* GameObject::parentObject() const {
  return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  std::vector<std::pair<GameObject*, bool>> before;
  // Taken before the flag flips; afterwards the chain would give the new state.
  scene_.CollectSubtree(*this, before);
  activeSelf_ = active;
  HierarchyChanged();
  static std::uint64_t shows = 0;
  if (active) shownOrder_ = ++shows;
  if (!panelName_.empty() && CoreRuntime::Exists()) {
    CoreRuntime::Get().trace().Emit("panel", {{"name", panelName_}, {"shown", active}});
  }
  scene_.OnActivationChanged(*this, before);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
  if (wasActiveInHierarchy == activeInHierarchy()) return;
  // Rebuild what the subtree looked like: only the root's state changed.
  std::vector<std::pair<GameObject*, bool>> before;
  scene_.CollectSubtree(*this, before);
  for (auto& [object, wasActive] : before) {
    // An object was active if the root was and each own flag from the object up to, but not
    // including, the root is set. For the root itself the loop does nothing.
    bool chainActive = wasActiveInHierarchy;
    for (const GameObject* o = object; o != this; o = o->parentObject()) {
      chainActive = chainActive && o->activeSelf_;
    }
    wasActive = chainActive;
  }
  scene_.OnActivationChanged(*this, before);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  // A null kept for this type would otherwise hide the new component.
  lookups_.clear();
  ref.OnAttached();
  scene_.OnComponentAttached(*this, ref);
}

}  // namespace engine
