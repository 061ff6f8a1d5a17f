#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

// A scene object: a name, a tag, an own active state, a transform and components.
// Objects are made by Scene::CreateObject or Scene::Instantiate and live until the end of
// the frame in which they are destroyed.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();  // clears the life token

  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return Chain().active; }
  // Shows or hides the object. Show and hide hooks of the object and its children run at once.
  void SetActive(bool active);
  // When the object was last shown by SetActive, as a count that grows with every show of any
  // object; 0 for one never shown that way. Panels of one stacking layer are drawn in this order.
  std::uint64_t shownOrder() const { return shownOrder_; }

  // An object marked as a panel writes a panel trace record, under this name, whenever it is
  // shown or hidden.
  void MarkPanel(std::string traceName) { panelName_ = std::move(traceName); }
  const std::string& panelName() const { return panelName_; }

  // Destroyed during this frame; removed at its end.
  bool isDestroyed() const { return Chain().destroyed; }
  // Engine side: an own active state, a parent or a destroyed mark changed somewhere, so the
  // state each object takes from its chain of parents is worked out again when next asked.
  static void HierarchyChanged() { ++hierarchyChanges_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // The first component of type T (or derived from it). Answers are kept per type until a
  // component is attached: frames ask the same objects the same questions many times.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& lookup : lookups_) {
      if (lookup.type == type) return static_cast<T*>(lookup.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if ((found = dynamic_cast<T*>(c.get())) != nullptr) break;
    }
    lookups_.push_back({type, found});
    return found;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    return found;
  }

  // This object's and its descendants' components of type T, depth first; hidden children
  // are skipped unless includeHidden.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(*this, includeHidden, found);
    return found;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  GameObject* parentObject() const;

  // Engine side: the transform reports a change of parent, which can change the active state.
  void OnHierarchyChanged(bool wasActiveInHierarchy);
  // Engine side: shared with every ObjectRef; cleared when the object is removed.
  const std::shared_ptr<GameObject*>& lifeToken() const { return lifeToken_; }

 private:
  friend class Scene;

  template <class T>
  static void CollectInChildren(const GameObject& object, bool includeHidden,
                                std::vector<T*>& found) {
    if (!includeHidden && !object.activeInHierarchy()) return;
    for (const auto& c : object.components_) {
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    for (const Transform* child : object.transform_.children()) {
      CollectInChildren<T>(child->gameObject(), includeHidden, found);
    }
  }

  void Attach(std::unique_ptr<Component> component);

  // What the chain of parents makes of this object, as of a count of hierarchy changes.
  struct ChainState {
    std::uint64_t version = 0;
    bool active = true;
    bool destroyed = false;
  };
  const ChainState& Chain() const {
    return chain_.version == hierarchyChanges_ ? chain_ : WorkOutChain();
  }
  const ChainState& WorkOutChain() const;

  // A kept answer of GetComponent: the component found for a type, or null.
  struct Lookup {
    const std::type_info* type;
    void* found;
  };

  Scene& scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string panelName_;
  bool activeSelf_ = true;
  std::uint64_t shownOrder_ = 0;
  bool destroyed_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
  mutable ChainState chain_;
  inline static std::uint64_t hierarchyChanges_ = 1;
  std::shared_ptr<GameObject*> lifeToken_ = std::make_shared<GameObject*>(this);
};

// A reference to a scene object that reads as empty once the object has been removed, so a
// field may safely outlive what it points at (a chunk's coin group, the last placed chunk).
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* object)  // NOLINT: converts like a pointer
      : token_(object ? object->lifeToken() : nullptr) {}
  GameObject* get() const { return token_ ? *token_ : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const GameObject* other) const { return get() == other; }

 private:
  std::shared_ptr<GameObject*> token_;
};

inline Transform& Component::transform() const { return owner_->transform(); }

}  // namespace engine
