#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/animated.h"

namespace engine {

class GameObject;

// Runs one tween at a time on its object, in scaled frame time: advanced in the animation step
// (7) of every frame while the object is shown, so a hidden object's tween waits. Starting a
// tween replaces the running one, which stops where it is. The last frame of a tween writes its
// end point exactly as given.
class TweenPlayer : public Animated {
 public:
  // From the current local position to endLocal, with numJumps arcs of height jumpPower over
  // duration seconds; snapping rounds the positions on the way to whole units.
  void StartLocalJump(glm::vec3 endLocal, float jumpPower, int numJumps, float duration,
                      bool snapping);
  // From the current world position to endWorld in a straight line.
  void StartMove(glm::vec3 endWorld, float duration);
  // Ends the running tween where it is.
  void Stop() { playing_ = false; }

  bool isPlaying() const { return playing_; }

  void Advance(float deltaTime) override;
  std::string_view className() const override { return "TweenPlayer"; }

 private:
  enum class Kind { kLocalJump, kMove };

  void Start(Kind kind, glm::vec3 start, glm::vec3 end, float duration);
  glm::vec3 PositionAt(float u) const;
  void Write(glm::vec3 position);

  Kind kind_ = Kind::kLocalJump;
  glm::vec3 start_{0.0f};
  glm::vec3 end_{0.0f};
  float jumpPower_ = 0.0f;
  int numJumps_ = 1;
  bool snapping_ = false;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

// Starts a local jump on target (adding its TweenPlayer when it has none); see StartLocalJump.
void LocalJump(GameObject& target, glm::vec3 endLocal, float jumpPower, int numJumps,
               float duration, bool snapping);
// Starts a straight world move on target (adding its TweenPlayer when it has none).
void MoveTo(GameObject& target, glm::vec3 endWorld, float duration);

}  // namespace engine
