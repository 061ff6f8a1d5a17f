#pragma once

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/layout.h"

namespace engine {
class BoxCollider;
class Runtime;
class Scene;
}  // namespace engine

namespace game {

// A player made of code. Once a frame, before the frame runs, it looks at the screen and the
// path as they stand and acts as a player would: taps on the shown controls (start a run,
// decline the double-coins offer, the first revive of a run, play again), and during a run
// swipes up or down and tilts, reading the volumes ahead in her lane and their heights at the
// current path speed. It writes only the input state and interface taps.
class Autopilot {
 public:
  // How the runs went, for the logs and the survival figure.
  struct Stats {
    int runs = 0;                  // runs that ended in a game over
    double runningSeconds = 0.0;   // seconds the path moved in the current run
    std::vector<double> survived;  // seconds the path moved, per finished run
  };

  explicit Autopilot(engine::Runtime& runtime);

  // Once a frame, after the backend has written the frame's input and before the frame runs.
  void Play();
  const Stats& stats() const { return stats_; }

  // One volume on the path ahead, in world space, with what it means for her.
  struct Volume {
    enum class Kind { kThreat, kPickup };
    const engine::BoxCollider* box = nullptr;
    Kind kind = Kind::kThreat;
  };

 private:
  struct Seen;  // what one look at the path found

  bool WorkInterface(engine::Scene& scene);
  void AnswerConsent(engine::Scene& scene);
  // The operations a button may run to count as the one wanted (the first found is tapped).
  using Operations = std::initializer_list<std::string_view>;
  bool TapPanelButton(engine::Scene& scene, const engine::GameObject* panel, Operations operations);
  void OnSaveMe(engine::Scene& scene, const engine::GameObject* panel);
  void CountRun();
  void StartRun();
  void Run(engine::Scene& scene);
  void Look(engine::Scene& scene, Seen& seen);
  void CollectVolumes(engine::Scene& scene);
  float SteerTarget(const Seen& seen) const;
  void Act(const Seen& seen);
  void Tilt(float target);
  void Swipe(bool up);
  void FeedTouches();

  engine::Runtime& runtime_;
  engine::ui::Pointer pointer_;
  Stats stats_;
  double nextTapAt_ = 0.0;     // real time before which no tap is made
  double saveMeSince_ = -1.0;  // real time the save-me offer opened; < 0: not open
  bool reviveTried_ = false;   // the first revive of this run was asked for
  int deathsThisRun_ = 0;
  bool wasDead_ = false;     // the run manager's isPlayerDead, as last seen
  bool runStarted_ = false;  // a run has begun since the last game over
  std::uint64_t volumesVersion_ = ~0ull;
  std::vector<Volume> volumes_;  // the path's threats and pickups, by structure version
  // The threat last jumped over or slid under, known by its object and not by its address: a
  // new hurdle may be made where a removed one was.
  engine::ObjectRef lastDodged_;
  double dodgedUntil_ = 0.0;  // real time by which it has passed her
  struct TouchStep {
    engine::TouchPhase phase;
    glm::vec2 position;
  };
  std::deque<TouchStep> touches_;  // one step a frame: the swipe under way
  bool fed_ = false;               // a step went in this frame
};

}  // namespace game
