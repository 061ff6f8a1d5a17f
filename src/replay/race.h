#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/input/recording.h"
#include "platform/ui/text.h"

namespace game {

// The run a race is run against: its path's seed, her track on it and how far she got.
struct RaceTarget {
  std::uint64_t pathSeed = 0;
  std::vector<engine::TrackSample> track;
  int distance = 0;  // metres, as the run's end counted them
};

// Her track and the marks on the path.
//
// In every run she is sampled every kTrackStep of the run's time (time that stops with the
// game's, counted while she is on the path) into the launch's recording: her side position,
// her height, how far the path has carried her and her pose. That track is the ghost of a
// later race.
//
// "Race your best" (the menu's and the game over's) starts a run on the best run's own path
// with that run's princess as a ghost: placed each frame where her track says, ahead of or
// behind the runner by the difference of the path each has run. The ghost has no collider and
// no tag, so nothing on the path sees it. It fades where it would hide her (overlapping her,
// or behind her toward the camera). Where the best run ended it stands, with a flag and the
// run's distance. Outside a race a flag marks the player's best distance as she comes to it.
class RunGhost : public engine::Behaviour {
 public:
  static constexpr double kTrackStep = 0.1;  // seconds of the run between two samples
  static constexpr float kAlpha = 0.5f;      // the ghost clear of her
  static constexpr float kFlagAside = 2.1f;  // the flag stands at the path's right edge
  static constexpr double kFlagAhead = 3.0;  // seconds before she reaches the best distance

  engine::GameObject* runner = nullptr;    // the princess
  engine::GameObject* body = nullptr;      // her body, whose place is sampled
  engine::GameObject* ghost = nullptr;     // the ghost's figure, shown in a race
  engine::GameObject* flag = nullptr;      // the flag on the path
  engine::Text* flagLabel = nullptr;       // the flag's distance, in the HUD over it
  engine::GameObject* menuRace = nullptr;  // the menu's "Race your best"
  engine::GameObject* overRace = nullptr;  // the game over's
  std::function<void()> layOutButtons;     // places the buttons again when the race's show
  static RunGhost* instance;

  const engine::OperationTable& operations() const override;

  // The buttons: a race against the best run's file (or, in a replay, the replayed run's).
  void RaceYourBest();       // from the menu
  void RaceYourBestAgain();  // from the game over
  // A race against target, started as Play (fromGameOver false) or Play again starts a run.
  void RaceAgainst(RaceTarget target, bool fromGameOver);
  // The best run's file as a race target, when it reads (recorded by this build).
  static std::optional<RaceTarget> BestRun();

  // A run begins and ends (RunRecording): the race, if one was asked for, begins with it.
  static void RunStarting();
  static void RunEnded(const std::string& endedBy);
  // A revive moved the path ahead away from her: she is that much less far down it.
  static void PathMoved(float units);

  bool racing() const { return race_.has_value(); }
  const RaceTarget* race() const { return race_ ? &*race_ : nullptr; }
  // The ghost as placed this frame.
  float ghostAlpha() const { return ghostAlpha_; }
  bool ghostEnded() const { return ghostEnded_; }
  std::uint8_t ghostPose() const { return ghostPose_; }
  // How far the path has carried her in this run (world units), and the run's time.
  float travelled() const { return travelled_; }
  double runClock() const { return clock_; }

 protected:
  void OnCreate() override;
  // Once: the best run's file is the best run only if the game's best score took it in.
  void OnFirstFrame() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  void StartRun();
  void EndRun();
  void PlaceGhost(glm::vec3 her);
  void PlaceBestDistanceFlag(glm::vec3 her, float step);
  void ShowFlag(glm::vec3 at, int distance);
  void PlaceFlagLabel();
  void ShowRaceButtons();

  static std::optional<RaceTarget> pending_;  // the race the next run is
  static bool restarting_;                    // the run ended by a restart: a race goes on
  std::optional<RaceTarget> race_;
  bool inRun_ = false;
  double clock_ = 0.0;
  double nextSample_ = 0.0;
  float travelled_ = 0.0f;
  float ghostAlpha_ = 0.0f;
  bool ghostEnded_ = false;
  std::uint8_t ghostPose_ = engine::TrackSample::kRun;
  int bestDistance_ = 0;  // the player's best distance at the run's start
  bool flagPlaced_ = false;
  glm::vec3 flagAt_{0.0f};
};

}  // namespace game
