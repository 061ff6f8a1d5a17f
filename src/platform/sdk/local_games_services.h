#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/games_services.h"
#include "platform/sdk/games_services_screen.h"

namespace engine {

// The games-services provider's local stand-in. Sign-in succeeds at the next Update unless it is
// told to be offline (--games-services offline), when it fails the same way. Once signed in,
// it keeps the best score of each leaderboard and the highest progress of each achievement in
// the settings store, under its own keys; reports made while signed out are dropped, as a
// provider would refuse them. The signed-in state lasts for the launch. It also keeps the
// kKeptScores best distinct scores each leaderboard received, with the date of the first
// report of each, and the newest score received, for its own leaderboard screen; the
// leaderboard and achievements views open that screen over the game.
class LocalGamesServices : public GamesServices {
 public:
  static constexpr std::string_view kBestScorePrefix = "gamesServices:best:";
  static constexpr std::string_view kProgressPrefix = "gamesServices:progress:";
  static constexpr std::string_view kScoresPrefix = "gamesServices:scores:";
  static constexpr std::string_view kNewestPrefix = "gamesServices:newest:";
  static constexpr std::size_t kKeptScores = 10;

  struct ReceivedScore {
    std::int64_t score = 0;
    std::string date;  // the device's local date of its first report, YYYY-MM-DD
    bool operator==(const ReceivedScore&) const = default;
  };

  void SetOnline(bool online) { online_ = online; }
  bool online() const { return online_; }
  // What the stand-in keeps; 0 when nothing was reported.
  std::int64_t bestScore(std::string_view leaderboardId) const;
  double progress(std::string_view achievementId) const;
  int achievementViews() const { return achievementViews_; }
  // The kept scores of a leaderboard, best first, and the newest one received.
  std::vector<ReceivedScore> scores(std::string_view leaderboardId) const;
  std::optional<std::int64_t> newestScore(std::string_view leaderboardId) const;
  // The screen of the leaderboard and achievements views.
  const GamesServicesScreen& screen() const { return screen_; }

  // Also lets the screen take the back key while it is up.
  void Update() override;

 protected:
  bool DoIsSignedIn() const override { return signedIn_; }
  void DoAuthenticate(Answer answer) override { pending_.push_back(std::move(answer)); }
  void DoReportScore(std::string_view leaderboardId, std::int64_t score) override;
  void DoReportProgress(std::string_view achievementId, double percent) override;
  void DoShowAchievements() override;
  void DoShowLeaderboard(std::string_view leaderboardId) override;

 private:
  bool RefuseSignedOut(std::string_view what) const;
  void KeepReceived(std::string_view leaderboardId, std::int64_t score);

  bool online_ = true;
  bool signedIn_ = false;
  int achievementViews_ = 0;
  std::vector<Answer> pending_;
  GamesServicesScreen screen_;
};

}  // namespace engine
