#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/trace.h"

namespace engine {

// The games-services provider as the game sees it: the local user's signed-in state, sign-in
// with a success answer, leaderboard scores, achievement progress, and the provider's own
// leaderboard and achievements views.
// Every call is written to the trace (kind "leaderboard") before the implementation acts on
// it, and so is each sign-in answer; no call waits, and answers come on the main thread.
class GamesServices {
 public:
  using Answer = std::function<void(bool success)>;

  virtual ~GamesServices() = default;

  bool isSignedIn() const { return DoIsSignedIn(); }
  // Asks the provider to sign the local user in; answer (which may be empty) runs once, from
  // a later Update, never inside this call.
  void Authenticate(Answer answer);
  // The report's own result is not given back: scores are fire and forget.
  void ReportScore(std::string_view leaderboardId, std::int64_t score);
  void ReportProgress(std::string_view achievementId, double percent);
  void ShowAchievements();
  void ShowLeaderboard(std::string_view leaderboardId);

  // Once a frame on the main thread: delivers the answers now due.
  virtual void Update() {}

 protected:
  virtual bool DoIsSignedIn() const = 0;
  virtual void DoAuthenticate(Answer answer) = 0;
  virtual void DoReportScore(std::string_view leaderboardId, std::int64_t score) = 0;
  virtual void DoReportProgress(std::string_view achievementId, double percent) = 0;
  virtual void DoShowAchievements() = 0;
  virtual void DoShowLeaderboard(std::string_view leaderboardId) = 0;

 private:
  static void TraceCall(std::string_view op, Json fields = Json::object());
};

}  // namespace engine
