#include "platform/sdk/local_games_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

namespace {

std::string EntryKey(std::string_view prefix, std::string_view id) {
  return std::string(prefix) + std::string(id);
}

// Scores are 64-bit and the store's integers 32-bit, so a score is kept as its decimal digits.
std::int64_t ReadScore(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::int64_t LocalGamesServices::bestScore(std::string_view leaderboardId) const {
  if (!Runtime::Exists()) return 0;
  return ReadScore(Prefs().GetString(EntryKey(kBestScorePrefix, leaderboardId), "0"));
}

double LocalGamesServices::progress(std::string_view achievementId) const {
  if (!Runtime::Exists()) return 0.0;
  return Prefs().GetFloat(EntryKey(kProgressPrefix, achievementId), 0.0f);
}

// Answers the sign-ins asked for before this update; one asked for by an answer waits.
void LocalGamesServices::Update() {
  if (pending_.empty()) return;
  std::vector<Answer> due;
  due.swap(pending_);
  if (online_) signedIn_ = true;
  for (const Answer& answer : due) answer(online_);
}

bool LocalGamesServices::RefuseSignedOut(std::string_view what) const {
  if (signedIn_) return false;
  Log::Warning(fmt::format("games services stand-in: {} while signed out; dropped", what));
  return true;
}

void LocalGamesServices::DoReportScore(std::string_view leaderboardId, std::int64_t score) {
  if (RefuseSignedOut("score report") || !Runtime::Exists()) return;
  if (score <= bestScore(leaderboardId) &&
      Prefs().HasKey(EntryKey(kBestScorePrefix, leaderboardId)))
    return;
  Prefs().SetString(EntryKey(kBestScorePrefix, leaderboardId), std::to_string(score));
}

void LocalGamesServices::DoReportProgress(std::string_view achievementId, double percent) {
  if (RefuseSignedOut("progress report") || !Runtime::Exists()) return;
  const float clamped = static_cast<float>(std::clamp(percent, 0.0, 100.0));
  if (clamped <= progress(achievementId) &&
      Prefs().HasKey(EntryKey(kProgressPrefix, achievementId)))
    return;
  Prefs().SetFloat(EntryKey(kProgressPrefix, achievementId), clamped);
}

void LocalGamesServices::DoShowAchievements() {
  if (RefuseSignedOut("achievements view")) return;
  ++achievementViews_;
  Log::Info("games services stand-in: achievements view shown");
}

}  // namespace engine
