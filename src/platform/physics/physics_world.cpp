#include "platform/physics/physics_world.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

// Boxes closer than this count as touching, so a body resting on a box keeps its contact
// despite rounding in the push-out.
constexpr float kContactSlop = 1e-4f;

glm::vec3 Centre(const Aabb& box) { return (box.min + box.max) * 0.5f; }

// Whether a (held at aPrev) and b (starting at bPrev, moving by `motion` over the step) touch
// at some t in [0, 1]: slab test of the moving point against the Minkowski box.
bool SweptOverlap(const Aabb& aPrev, const Aabb& bPrev, glm::vec3 motion) {
  float enter = 0.0f;
  float leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = aPrev.min[axis] - bPrev.max[axis] - kContactSlop;
    const float hi = aPrev.max[axis] - bPrev.min[axis] + kContactSlop;
    const float d = motion[axis];
    if (d == 0.0f) {
      if (lo > 0.0f || hi < 0.0f) return false;
      continue;
    }
    float t0 = lo / d;
    float t1 = hi / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// Depth and direction to move `a` out of `b` along the shallowest axis; false if apart.
bool PushOut(const Aabb& a, const Aabb& b, int& axis, float& delta) {
  float best = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    const float depth = std::min(a.max[k] - b.min[k], b.max[k] - a.min[k]);
    if (depth <= 0.0f) return false;
    if (depth < best) {
      best = depth;
      axis = k;
    }
  }
  delta = Centre(a)[axis] < Centre(b)[axis] ? -best : best;
  return true;
}

bool Moves(const Rigidbody& body) {
  const GameObject& object = body.gameObject();
  return !body.isKinematic && object.activeInHierarchy() && !object.isDestroyed();
}

}  // namespace

struct PhysicsWorld::State {
  // A registered collider; `previous` is its box at the last step it took part in.
  struct Registered {
    BoxCollider* collider;
    std::uint64_t id;  // registration order, never reused
    Aabb previous;
    bool hasPrevious;
    Rigidbody* body = nullptr;          // cached: looked up again when the scene changes
    std::uint64_t bodyVersion = ~0ull;  // the scene's structure version of that lookup
  };
  // A participating collider as this step sees it.
  struct Entry {
    BoxCollider* collider;
    Rigidbody* body;  // on its object or the nearest ancestor; null for static
    std::uint64_t id;
    std::size_t slot;  // index in `colliders`
    Aabb previous;
    Aabb current;
    glm::vec3 motion{0.0f};  // of its centre over the step
  };
  // Two touching colliders, `first` registered before `second`.
  struct Pair {
    std::uint64_t low;
    std::uint64_t high;
    BoxCollider* first;
    BoxCollider* second;
    bool operator<(const Pair& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const Pair& o) const { return low == o.low && high == o.high; }
  };

  explicit State(Scene& owner) : scene(owner) {}

  void TakeSnapshot();
  void Integrate(float dt);
  void ResolveSolids(Rigidbody& body);
  void MeasureBounds();
  void FindTouching();
  void Classify();
  void Dispatch(const std::vector<Pair>& pairs, ContactPhase phase);
  void DispatchSide(BoxCollider& own, BoxCollider& other, ContactPhase phase, bool trigger);
  void Drop(std::uint64_t id);

  Scene& scene;
  std::vector<Registered> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Entry> snapshot;
  std::vector<Pair> touching;  // pairs touching at the last step
  std::vector<Pair> before;    // pairs touching at the step before, while classifying
  std::vector<Pair> enters;
  std::vector<Pair> stays;
  std::vector<Pair> exits;
  std::uint64_t nextId = 0;
  std::uint64_t steps = 0;
};

void PhysicsWorld::State::TakeSnapshot() {
  snapshot.clear();
  for (std::size_t slot = 0; slot < colliders.size(); ++slot) {
    Registered& r = colliders[slot];
    if (r.collider->TakeReappeared()) r.hasPrevious = false;
    if (!r.collider->participating()) {
      // A collider coming back starts from where it reappears, not from where it left.
      r.hasPrevious = false;
      continue;
    }
    if (r.bodyVersion != scene.structureVersion()) {
      r.body = r.collider->gameObject().GetComponentInParent<Rigidbody>();
      r.bodyVersion = scene.structureVersion();
    }
    snapshot.push_back({r.collider, r.body, r.id, slot, r.previous, {}, {}});
  }
}

void PhysicsWorld::State::Integrate(float dt) {
  for (Rigidbody* body : bodies) {
    if (!Moves(*body)) continue;
    if (body->useGravity) body->velocity.y -= Rigidbody::kGravity * dt;
    Transform& t = body->transform();
    t.SetPosition(t.position() + body->velocity * dt);
  }
  for (Rigidbody* body : bodies) {
    if (Moves(*body)) ResolveSolids(*body);
  }
}

void PhysicsWorld::State::ResolveSolids(Rigidbody& body) {
  for (const Entry& own : snapshot) {
    if (own.body != &body || own.collider->isTrigger) continue;
    for (const Entry& other : snapshot) {
      if (other.body == &body || other.collider->isTrigger) continue;
      int axis = 0;
      float delta = 0.0f;
      if (!PushOut(own.collider->WorldBounds(), other.collider->WorldBounds(), axis, delta))
        continue;
      Transform& t = body.transform();
      glm::vec3 position = t.position();
      position[axis] += delta;
      t.SetPosition(position);
      // Only motion into the obstacle stops; moving away from it goes on.
      if (body.velocity[axis] * delta < 0.0f) body.velocity[axis] = 0.0f;
    }
  }
}

void PhysicsWorld::State::MeasureBounds() {
  for (Entry& e : snapshot) {
    e.current = e.collider->WorldBounds();
    Registered& r = colliders[e.slot];
    e.previous = r.hasPrevious ? r.previous : e.current;
    e.motion = Centre(e.current) - Centre(e.previous);
    r.previous = e.current;
    r.hasPrevious = true;
  }
}

void PhysicsWorld::State::FindTouching() {
  touching.clear();
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const Entry& a = snapshot[i];
    if (a.body == nullptr) continue;
    for (std::size_t j = 0; j < snapshot.size(); ++j) {
      const Entry& b = snapshot[j];
      // Same body, or a pair of two bodies already tested from the other side.
      if (b.body == a.body || (b.body != nullptr && j < i)) continue;
      if (!SweptOverlap(a.previous, b.previous, b.motion - a.motion) &&
          !a.current.Overlaps(b.current))
        continue;
      const bool aFirst = a.id < b.id;
      const Entry& f = aFirst ? a : b;
      const Entry& s = aFirst ? b : a;
      touching.push_back({f.id, s.id, f.collider, s.collider});
    }
  }
  std::sort(touching.begin(), touching.end());
}

void PhysicsWorld::State::Classify() {
  enters.clear();
  stays.clear();
  exits.clear();
  auto now = touching.begin();
  auto then = before.begin();
  while (now != touching.end() || then != before.end()) {
    if (then == before.end() || (now != touching.end() && *now < *then)) {
      enters.push_back(*now++);
    } else if (now == touching.end() || *then < *now) {
      exits.push_back(*then++);
    } else {
      stays.push_back(*now++);
      ++then;
    }
  }
}

void PhysicsWorld::State::Dispatch(const std::vector<Pair>& pairs, ContactPhase phase) {
  for (const Pair& p : pairs) {
    const bool trigger = p.first->isTrigger || p.second->isTrigger;
    DispatchSide(*p.first, *p.second, phase, trigger);
    DispatchSide(*p.second, *p.first, phase, trigger);
  }
}

void PhysicsWorld::State::DispatchSide(BoxCollider& own, BoxCollider& other, ContactPhase phase,
                                       bool trigger) {
  // An earlier handler may have hidden or destroyed either side: that pair is dropped.
  auto live = [&] { return own.participating() && other.participating(); };
  if (!live()) return;
  const Contact contact{&other.gameObject(), &other, &own, trigger};
  GameObject& self = own.gameObject();
  scene.DispatchContact(self, phase, contact);
  Rigidbody* body = self.GetComponentInParent<Rigidbody>();
  if (body != nullptr && &body->gameObject() != &self && live())
    scene.DispatchContact(body->gameObject(), phase, contact);
}

void PhysicsWorld::State::Drop(std::uint64_t id) {
  std::erase_if(touching, [id](const Pair& p) { return p.low == id || p.high == id; });
}

void PhysicsWorld::StateDeleter::operator()(State* state) const { delete state; }

// The scene's side of the physics world lives here, so that the core does not know the type.
PhysicsWorld& Scene::physics() {
  if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*this);
  return static_cast<PhysicsWorld&>(*physics_);
}

PhysicsWorld::State* PhysicsWorld::state() {
  if (!state_) state_.reset(new State(scene_));
  return state_.get();
}

void PhysicsWorld::Add(BoxCollider& collider) {
  State& s = *state();
  s.colliders.push_back({&collider, s.nextId++, {}, false});
}

void PhysicsWorld::Remove(BoxCollider& collider) {
  State& s = *state();
  auto it = std::find_if(s.colliders.begin(), s.colliders.end(),
                         [&](const State::Registered& r) { return r.collider == &collider; });
  if (it == s.colliders.end()) return;
  s.Drop(it->id);
  s.colliders.erase(it);
}

void PhysicsWorld::Add(Rigidbody& body) { state()->bodies.push_back(&body); }

void PhysicsWorld::Remove(Rigidbody& body) { std::erase(state()->bodies, &body); }

void PhysicsWorld::Step(float dt) {
  State& s = *state();
  ++s.steps;
  s.TakeSnapshot();
  s.Integrate(dt);
  s.MeasureBounds();
  std::swap(s.before, s.touching);
  s.FindTouching();
  s.Classify();
  // Handlers may add, hide or destroy colliders: they walk these lists, never `colliders`.
  s.Dispatch(s.enters, ContactPhase::kEnter);
  s.Dispatch(s.stays, ContactPhase::kStay);
  s.Dispatch(s.exits, ContactPhase::kExit);
}

std::vector<BoxCollider*> PhysicsWorld::SolidColliders() const {
  std::vector<BoxCollider*> solids;
  if (!state_) return solids;
  for (const State::Registered& r : state_->colliders) {
    if (!r.collider->isTrigger && r.collider->participating()) solids.push_back(r.collider);
  }
  return solids;
}

std::size_t PhysicsWorld::contactCount() const { return state_ ? state_->touching.size() : 0; }

std::uint64_t PhysicsWorld::stepCount() const { return state_ ? state_->steps : 0; }

}  // namespace engine
