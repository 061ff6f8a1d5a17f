#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/behaviour.h"

namespace game {

// The door to the games-services provider: signs the player in at start, posts the best score
// at every game over, and offers the leaderboard and achievement operations. A report made
// while signed out first asks for a sign-in; after a failed one the report is dropped.
class GoogleGameCenter : public engine::Behaviour {
 public:
  // Nothing fills it from the service.
  struct TopScore {
    std::string name = "Dav";
    std::int64_t score = 100;
  };

  static GoogleGameCenter* instance;
  static std::optional<TopScore> topScoreInfo;  // made by the first getTopScore

  std::string leaderboadrId;  // the leaderboard that receives scores (configuration)

  // The singleton; when none is known yet, the GoogleGameCenter of the loaded scene.
  static GoogleGameCenter* Instance();

  const engine::OperationTable& operations() const override;

  static void beginSignIn();
  void OnGPSSubmitScoreClicked(int score);
  static void SubmitScore(std::string leaderboardID, int score);
  void OnGPSShowScoreClicked();
  static void showLeaderboard(std::string leaderboardid);
  static void showAcievements();
  static void unlockAchievement(std::string achievementID);
  static bool isSignedIn();
  static void getTopScore(std::string leaderboardID);
  static void signOut();

 protected:
  // Once, at creation: the first becomes instance; a later one destroys its object.
  void OnCreate() override;
  // Once: signs the player in.
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  // Runs action now when signed in, else after a successful sign-in; a failure is logged.
  static void WhenSignedIn(std::function<void()> action);
  static void BeginLaunchIfNew();
  static std::uint64_t launch_;
};

}  // namespace game
