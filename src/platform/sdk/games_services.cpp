/*
 * Traces each request, then forwards it to the subclass's Do method; a sign-in is traced a second
 * time when its answer arrives.
 */
#include "platform/sdk/games_services.h"

#include <utility>

#include "platform/core/runtime.h"

namespace engine {

void GamesServices::TraceCall(std::string_view op, Json fields) {
  if (!Runtime::Exists()) return;
  Json record = {{"op", op}};
  for (const auto& [key, value] : fields.items()) record[key] = value;
  Runtime::Get().trace().Emit("leaderboard", record);
}

void GamesServices::Authenticate(Answer answer) {
  TraceCall("authenticate");
  // The wrapper owns the caller's answer and records the outcome before running it. It needs no
  // this, as TraceCall is static. Calling an empty std::function would throw, hence the test.
  DoAuthenticate([answer = std::move(answer)](bool success) {
    TraceCall(success ? "signedIn" : "signInFailed");
    if (answer) answer(success);
  });
}

void GamesServices::ReportScore(std::string_view leaderboardId, std::int64_t score) {
  TraceCall("reportScore", {{"id", leaderboardId}, {"score", score}});
  DoReportScore(leaderboardId, score);
}

void GamesServices::ReportProgress(std::string_view achievementId, double percent) {
  // The percentage is recorded under the same key as a score, so op tells the two apart.
  TraceCall("reportProgress", {{"id", achievementId}, {"score", percent}});
  DoReportProgress(achievementId, percent);
}

void GamesServices::ShowAchievements() {
  TraceCall("showAchievements");
  DoShowAchievements();
}

void GamesServices::ShowLeaderboard(std::string_view leaderboardId) {
  TraceCall("showLeaderboard", {{"id", leaderboardId}});
  DoShowLeaderboard(leaderboardId);
}

}  // namespace engine
