/*
 * Samples keyframe curves and writes the results into the positions and box colliders of an object
 * tree. ApplyClip converts elapsed time to clip time, finds each track's object by its path and
 * writes the curve's value there. Resolves has to pass before a read or write, because
 * ReadProperty and WriteProperty use the collider without checking it. RestPose saves and restores
 * values through the same lookup, and paths are resolved anew on each call, so no object pointers
 * are kept.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"

namespace engine {

namespace {

// Looks at direct children only; among siblings with the same name the first one wins.
GameObject* FindChild(GameObject& parent, std::string_view name) {
  for (Transform* child : parent.transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
  }
  return nullptr;
}

bool IsColliderProperty(AnimatedProperty property) {
  return property == AnimatedProperty::kColliderCenterY ||
         property == AnimatedProperty::kColliderSizeY;
}

// Whether the track's property exists on target.
bool Resolves(GameObject* target, AnimatedProperty property) {
  if (target == nullptr) return false;
  return !IsColliderProperty(property) || target->GetComponent<BoxCollider>() != nullptr;
}

float ReadProperty(GameObject& target, AnimatedProperty property) {
  const glm::vec3 p = target.transform().localPosition();
  switch (property) {
    case AnimatedProperty::kLocalPositionX: return p.x;
    case AnimatedProperty::kLocalPositionY: return p.y;
    case AnimatedProperty::kLocalPositionZ: return p.z;
    case AnimatedProperty::kColliderCenterY: return target.GetComponent<BoxCollider>()->center.y;
    case AnimatedProperty::kColliderSizeY: return target.GetComponent<BoxCollider>()->size.y;
  }
  return 0.0f;
}

void WriteProperty(GameObject& target, AnimatedProperty property, float value) {
  if (IsColliderProperty(property)) {
    auto* box = target.GetComponent<BoxCollider>();
    (property == AnimatedProperty::kColliderCenterY ? box->center.y : box->size.y) = value;
    return;
  }
  glm::vec3 p = target.transform().localPosition();
  // The three position values are consecutive in x, y, z order, so the difference is the vector
  // index, 2 for kLocalPositionZ. Reordering the enum would write the wrong axis.
  p[static_cast<int>(property) - static_cast<int>(AnimatedProperty::kLocalPositionX)] = value;
  target.transform().SetLocalPosition(p);
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The two returns above ensure it is neither the first key nor
  // the end, so next - 1 is valid. With keys (0, 1) and (2, 5), t = 0.5 gives 1 + 4 * 0.25 = 2.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const CurveKey& key) { return time < key.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  if (span <= 0.0f) return next->value;
  return prev->value + (next->value - prev->value) * ((t - prev->time) / span);
}

GameObject* FindByPath(GameObject& root, std::string_view path) {
  GameObject* object = &root;
  while (object != nullptr && !path.empty()) {
    const std::size_t slash = path.find('/');
    object = FindChild(*object, path.substr(0, slash));
    // Without a slash the rest becomes empty and the loop ends; "Body/Hips" takes a second pass
    // with "Hips".
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return object;
}

float ClipTime(const AnimationClip& clip, float time) {
  if (clip.length <= 0.0f) return 0.0f;
  if (!clip.loop) return std::clamp(time, 0.0f, clip.length);
  const float wrapped = std::fmod(time, clip.length);
  // fmod keeps the sign of its first argument: with length 2, a time of 5 gives 1, while -0.5
  // stays -0.5 and is moved to 1.5.
  return wrapped < 0.0f ? wrapped + clip.length : wrapped;
}

void ApplyClip(GameObject& root, const AnimationClip& clip, float time) {
  const float t = ClipTime(clip, time);
  for (const AnimationTrack& track : clip.tracks) {
    GameObject* target = FindByPath(root, track.path);
    if (Resolves(target, track.property))
      WriteProperty(*target, track.property, track.curve.Evaluate(t));
  }
}

const AnimationTrack* FirstMissingTarget(GameObject& root, const AnimationClip& clip) {
  for (const AnimationTrack& track : clip.tracks) {
    if (!Resolves(FindByPath(root, track.path), track.property)) return &track;
  }
  return nullptr;
}

void RestPose::Capture(GameObject& root, const AnimationClip& clip) {
  for (const AnimationTrack& track : clip.tracks) {
    // Clips often share a property; the first recorded value is kept, so capturing a further clip
    // never overwrites it.
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.path == track.path && e.property == track.property;
    });
    GameObject* target = FindByPath(root, track.path);
    if (known || !Resolves(target, track.property)) continue;
    entries_.push_back({track.path, track.property, ReadProperty(*target, track.property)});
  }
}

void RestPose::Restore(GameObject& root) const {
  for (const Entry& e : entries_) {
    GameObject* target = FindByPath(root, e.path);
    if (Resolves(target, e.property)) WriteProperty(*target, e.property, e.value);
  }
}

}  // namespace engine
