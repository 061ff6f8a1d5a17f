#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// One key of a curve: the value at a time in seconds from the clip's start.
struct CurveKey {
  float time;
  float value;
};

// A curve of keys sorted by time: linear between keys, held flat before the first and after
// the last. A curve without keys reads 0.
struct AnimationCurve {
  std::vector<CurveKey> keys;
  float Evaluate(float t) const;
};

// What a track writes. The collider properties act on the first BoxCollider of the track's
// object.
enum class AnimatedProperty {
  kLocalPositionX,
  kLocalPositionY,
  kLocalPositionZ,
  kColliderCenterY,
  kColliderSizeY
};

struct AnimationTrack {
  std::string path;  // child names from the animated object, "" itself, "Body/Hips" nested
  AnimatedProperty property;
  AnimationCurve curve;
};

// A clip of tracks, authored as scene data. A looping clip wraps its time at `length`; a
// clip that does not loop holds its last values once played through.
struct AnimationClip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// The object at path below root ("" is root itself), hidden children included; null when
// some name on the way is missing.
GameObject* FindByPath(GameObject& root, std::string_view path);

// The time within the clip that `time` since its start reads: wrapped for a looping clip,
// clamped to [0, length] otherwise.
float ClipTime(const AnimationClip& clip, float time);

// Writes every track's value at `time` since the clip's start. Tracks whose object (or
// collider) is missing are skipped; FirstMissingTarget names them for the error log.
void ApplyClip(GameObject& root, const AnimationClip& clip, float time);

// The path of the first track that ApplyClip would skip, or null when every track resolves.
const AnimationTrack* FirstMissingTarget(GameObject& root, const AnimationClip& clip);

// The values the tracks of some clips write, as they were before any of those clips ran.
// Players capture it before their first clip applies and restore it when they switch clips,
// so a property the new clip does not animate returns to rest (a slide cut short by a jump
// does not leave the collider shrunk).
class RestPose {
 public:
  // Records the current value of every track target not recorded yet.
  void Capture(GameObject& root, const AnimationClip& clip);
  void Restore(GameObject& root) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string path;
    AnimatedProperty property;
    float value;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
