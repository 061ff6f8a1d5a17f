#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/animated.h"
#include "platform/core/game_object.h"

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

// ---- Requests by option table -----------------------------------------------------------

enum class LoopType { kNone, kLoop, kPingPong };
enum class EaseType { kLinear };

// One move or scale request as a behaviour describes it. A request with the name of one in
// progress on the same object replaces it; requests of other names run side by side.
struct TweenOptions {
  std::string name;
  glm::vec3 target{0.0f};
  bool isLocal = false;  // the target is a local position (a scale is always local)
  LoopType loopType = LoopType::kNone;
  EaseType easeType = EaseType::kLinear;
  float time = 1.0f;   // seconds of one lap
  float delay = 0.0f;  // seconds before it starts moving
  // Run once at the end of a request without looping: the named operation of the first
  // behaviour of oncompletetarget that has one. A target destroyed meanwhile is skipped.
  std::string oncomplete;
  ObjectRef oncompletetarget;
};

// The running requests of one object, advanced in scaled frame time in the animation step
// while the object is shown. A request takes its start when its delay is over; a loop starts
// again from there at each end, a ping-pong turns back. A replacing request keeps what is
// left of the delay of the one it replaces, so one renewed every frame still starts moving
// once its delay has passed once.
class TweenRequests : public Animated {
 public:
  enum class Property { kPosition, kScale };

  void Start(Property property, const TweenOptions& options);
  bool isRunning(std::string_view name) const;
  std::size_t count() const { return requests_.size(); }

  void Advance(float deltaTime) override;
  std::string_view className() const override { return "TweenRequests"; }

 private:
  struct Request {
    Property property;
    TweenOptions options;
    glm::vec3 start{0.0f};
    float waited = 0.0f;   // of the delay
    float elapsed = 0.0f;  // of the lap, once the delay is over
    bool started = false;
  };

  bool Step(Request& request, float deltaTime);
  glm::vec3 Read(const Request& request) const;
  void Write(const Request& request, glm::vec3 value);
  static void Complete(const TweenOptions& options);

  std::vector<Request> requests_;
};

// Starts a move request (position, world or local as the options say) on target.
void MoveTo(GameObject& target, const TweenOptions& options);
// Starts a scale request (the local scale) on target.
void ScaleTo(GameObject& target, const TweenOptions& options);

// Starts a local jump on target (adding its TweenPlayer when it has none); see StartLocalJump.
void LocalJump(GameObject& target, glm::vec3 endLocal, float jumpPower, int numJumps,
               float duration, bool snapping);
// Starts a straight world move on target (adding its TweenPlayer when it has none).
void MoveTo(GameObject& target, glm::vec3 endWorld, float duration);

}  // namespace engine
