/*
 * Connects the game to the platform's games service. The first object created becomes the shared
 * instance and starts a sign-in on its first frame. Scores, the leaderboard and achievements all
 * pass through WhenSignedIn, which runs the request at once or hands it to the sign-in's callback.
 * These operations are static and need no instance, apart from the two button methods, which
 * supply the leaderboard configured on the object.
 */
#include "services/google_game_center.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/services.h"

namespace game {

GoogleGameCenter* GoogleGameCenter::instance = nullptr;
std::optional<GoogleGameCenter::TopScore> GoogleGameCenter::topScoreInfo;
std::uint64_t GoogleGameCenter::launch_ = 0;

namespace {
constexpr const char* kSignInFailed = "Failed to In...";
constexpr double kFullProgress = 100.0;
}  // namespace

const engine::OperationTable& GoogleGameCenter::operations() const {
  using G = GoogleGameCenter;
  // The table is built once, but the lambda reads instance each time it runs, so the table does
  // not hold on to a destroyed object.
  static const auto table =
      engine::OperationTable::Of<G>("GoogleGameCenter",
                                    {{"OnGPSSubmitScoreClicked", &G::OnGPSSubmitScoreClicked},
                                     {"OnGPSShowScoreClicked", &G::OnGPSShowScoreClicked}},
                                    [] { return instance; });
  return table;
}

// later: kept across scene loads, once a scene other than the game scene loads it
GoogleGameCenter* GoogleGameCenter::Instance() {
  // The order of the tests matters: the runtime is asked for its scene only once it is known to
  // exist. Without a scene the result stays null.
  if (instance == nullptr && engine::Runtime::Exists() && engine::Runtime::Get().scene()) {
    instance = engine::ActiveScene().FindObjectOfType<GoogleGameCenter>(true);
  }
  return instance;
}

void GoogleGameCenter::OnCreate() {
  // A duplicate leaves before the launch check and never takes over instance.
  if (instance != nullptr && instance != this) {
    gameObject().scene().Destroy(gameObject());
    return;
  }
  instance = this;
  BeginLaunchIfNew();
}

// The static record lives for one launch.
void GoogleGameCenter::BeginLaunchIfNew() {
  const std::uint64_t launch = engine::Application().launch();
  // An equal number means the record already belongs to this launch, so it outlives a change of
  // scene.
  if (launch == launch_) return;
  launch_ = launch;
  topScoreInfo.reset();
}

void GoogleGameCenter::OnDestroyed() {
  // A duplicate destroyed by OnCreate must not clear the pointer to the first object.
  if (instance == this) instance = nullptr;
}

void GoogleGameCenter::OnFirstFrame() {
  engine::Log::Info("Building Player....");
  beginSignIn();
}

void GoogleGameCenter::beginSignIn() {
  engine::Log::Info("Trying to SignIn...");
  if (engine::Games().isSignedIn()) return;
  engine::Games().Authenticate(
      [](bool success) { engine::Log::Info(success ? "Signed In..." : kSignInFailed); });
}

void GoogleGameCenter::WhenSignedIn(std::function<void()> action) {
  engine::GamesServices& games = engine::Games();
  if (games.isSignedIn()) {
    action();
    return;
  }
  // The action moves into the callback because the parameter is gone once this method returns,
  // while the answer may come later. For the same reason the callers' lambdas capture their
  // identifiers by value.
  games.Authenticate([action = std::move(action)](bool success) {
    if (success) {
      action();
    } else {
      engine::Log::Info(kSignInFailed);
    }
  });
}

void GoogleGameCenter::OnGPSSubmitScoreClicked(int score) { SubmitScore(leaderboadrId, score); }

void GoogleGameCenter::SubmitScore(std::string leaderboardID, int score) {
  WhenSignedIn([leaderboardID, score] { engine::Games().ReportScore(leaderboardID, score); });
}

void GoogleGameCenter::OnGPSShowScoreClicked() { showLeaderboard(leaderboadrId); }

// Once signed in, the provider shows its own leaderboard view.
void GoogleGameCenter::showLeaderboard(std::string leaderboardid) {
  WhenSignedIn([leaderboardid] { engine::Games().ShowLeaderboard(leaderboardid); });
}

void GoogleGameCenter::showAcievements() {
  WhenSignedIn([] { engine::Games().ShowAchievements(); });
}

void GoogleGameCenter::unlockAchievement(std::string achievementID) {
  WhenSignedIn([achievementID] { engine::Games().ReportProgress(achievementID, kFullProgress); });
}

bool GoogleGameCenter::isSignedIn() { return engine::Games().isSignedIn(); }

void GoogleGameCenter::getTopScore(std::string) {
  if (!topScoreInfo) topScoreInfo.emplace();
  engine::Games().Authenticate({});
}

void GoogleGameCenter::signOut() {}

}  // namespace game
