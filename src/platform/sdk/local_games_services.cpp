#include "platform/sdk/local_games_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/app/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"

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

// The achievements reported, in the order of their first report.
constexpr std::string_view kAchievementsKey = "gamesServices:achievements";

// A JSON list kept in a text entry; a damaged one reads as empty.
Json ReadList(std::string_view key) {
  if (!Runtime::Exists()) return Json::array();
  Json list = Json::parse(Prefs().GetString(std::string(key), "[]"), nullptr, false);
  return list.is_array() ? list : Json::array();
}

std::string Today() { return IsoText(LocalNow()).substr(0, 10); }

}  // namespace

std::vector<LocalGamesServices::ReceivedScore> LocalGamesServices::scores(
    std::string_view leaderboardId) const {
  std::vector<ReceivedScore> kept;
  for (const Json& entry : ReadList(EntryKey(kScoresPrefix, leaderboardId))) {
    if (!entry.is_object() || !entry.value("score", Json()).is_number_integer()) continue;
    kept.push_back({entry["score"].get<std::int64_t>(), entry.value("date", "")});
  }
  return kept;
}

std::optional<std::int64_t> LocalGamesServices::newestScore(std::string_view leaderboardId) const {
  const std::string key = EntryKey(kNewestPrefix, leaderboardId);
  if (!Runtime::Exists() || !Prefs().HasKey(key)) return std::nullopt;
  return ReadScore(Prefs().GetString(key, "0"));
}

// A score already kept keeps the date it was first received; the newest is remembered even
// when it is not among the best.
void LocalGamesServices::KeepReceived(std::string_view leaderboardId, std::int64_t score) {
  std::vector<ReceivedScore> kept = scores(leaderboardId);
  if (std::none_of(kept.begin(), kept.end(), [score](const auto& r) { return r.score == score; }))
    kept.push_back({score, Today()});
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
  if (kept.size() > kKeptScores) kept.resize(kKeptScores);
  Json list = Json::array();
  for (const ReceivedScore& r : kept) list.push_back({{"score", r.score}, {"date", r.date}});
  Prefs().SetString(EntryKey(kScoresPrefix, leaderboardId), list.dump());
  Prefs().SetString(EntryKey(kNewestPrefix, leaderboardId), std::to_string(score));
}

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
  if (screen_.shown() && Runtime::Exists() && GameInput().GetKeyDown(Key::kBack)) {
    GameInput().TakeKeyDown(Key::kBack);
    screen_.Close();
  }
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
  KeepReceived(leaderboardId, score);
  if (score <= bestScore(leaderboardId) &&
      Prefs().HasKey(EntryKey(kBestScorePrefix, leaderboardId)))
    return;
  Prefs().SetString(EntryKey(kBestScorePrefix, leaderboardId), std::to_string(score));
}

void LocalGamesServices::DoReportProgress(std::string_view achievementId, double percent) {
  if (RefuseSignedOut("progress report") || !Runtime::Exists()) return;
  const float clamped = static_cast<float>(std::clamp(percent, 0.0, 100.0));
  Json ids = ReadList(kAchievementsKey);
  if (std::find(ids.begin(), ids.end(), Json(achievementId)) == ids.end()) {
    ids.push_back(achievementId);
    Prefs().SetString(std::string(kAchievementsKey), ids.dump());
  }
  if (clamped <= progress(achievementId) &&
      Prefs().HasKey(EntryKey(kProgressPrefix, achievementId)))
    return;
  Prefs().SetFloat(EntryKey(kProgressPrefix, achievementId), clamped);
}

void LocalGamesServices::DoShowAchievements() {
  if (RefuseSignedOut("achievements view")) return;
  ++achievementViews_;
  std::vector<GamesServicesScreen::Row> rows;
  for (const Json& id : ReadList(kAchievementsKey)) {
    if (!id.is_string() || rows.size() == GamesServicesScreen::kRows) continue;
    const double done = progress(id.get<std::string>());
    rows.push_back(
        {done >= 100.0 ? "*" : "", id.get<std::string>(), fmt::format("{:.0f}%", done), "", false});
  }
  screen_.Open("Achievements", rows, "No achievements yet.");
  Log::Info("games services stand-in: achievements view shown");
}

// The game posts its best score after every run, so what arrives is the player's best each
// time: the rows are her bests as they were reached, the top one marked as her best now.
void LocalGamesServices::DoShowLeaderboard(std::string_view leaderboardId) {
  if (RefuseSignedOut("leaderboard view")) return;
  std::vector<GamesServicesScreen::Row> rows;
  for (const ReceivedScore& r : scores(leaderboardId)) {
    const bool best = rows.empty();
    rows.push_back(
        {std::to_string(rows.size() + 1), r.date, std::to_string(r.score), "your best", best});
  }
  screen_.Open("Leaderboard", rows, "No scores yet. Finish a run to post one.");
  Log::Info(fmt::format("games services stand-in: leaderboard {} shown", leaderboardId));
}

}  // namespace engine
