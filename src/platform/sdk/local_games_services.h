#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/games_services.h"

namespace engine {

// The games-services provider's local stand-in. Sign-in succeeds at the next Update unless it is
// told to be offline (--games-services offline), when it fails the same way. Once signed in,
// it keeps the best score of each leaderboard and the highest progress of each achievement in
// the settings store, under its own keys; reports made while signed out are dropped, as a
// provider would refuse them. The signed-in state lasts for the launch.
class LocalGamesServices : public GamesServices {
 public:
  static constexpr std::string_view kBestScorePrefix = "gamesServices:best:";
  static constexpr std::string_view kProgressPrefix = "gamesServices:progress:";

  void SetOnline(bool online) { online_ = online; }
  bool online() const { return online_; }
  // What the stand-in keeps; 0 when nothing was reported.
  std::int64_t bestScore(std::string_view leaderboardId) const;
  double progress(std::string_view achievementId) const;
  int achievementViews() const { return achievementViews_; }

  void Update() override;

 protected:
  bool DoIsSignedIn() const override { return signedIn_; }
  void DoAuthenticate(Answer answer) override { pending_.push_back(std::move(answer)); }
  void DoReportScore(std::string_view leaderboardId, std::int64_t score) override;
  void DoReportProgress(std::string_view achievementId, double percent) override;
  void DoShowAchievements() override;

 private:
  bool RefuseSignedOut(std::string_view what) const;

  bool online_ = true;
  bool signedIn_ = false;
  int achievementViews_ = 0;
  std::vector<Answer> pending_;
};

}  // namespace engine
