// A scripted run through a death, a revive, a second death and a decline, on the durable
// store; then a second launch on the same data folder reads back what the first one kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/prefs_test_support.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "scenes/game_scene.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

// The two coin presses add up to the 40 the test expects, 25 before the revive and 15 after. Of
// the 9 s wait, 3 s go to the video and 4 s to the countdown, so about 2 s of running remain, plus
// the wait of 1 s after the coins: at 0.15 s a metre roughly 20 metres, which is what lets the
// second snapshot show more distance than the first.
constexpr const char* kRunScript = R"(frames 2
press _GameManager.PlayGame
press _GameManager.NoButtononLoadingFinal
wait 6
# The path's items and obstacles play no part: her volume is switched off.
press _GameManager.ColliderReset true
wait 6
press _ScoreManager.Coins_Update 25
press _ScoreManager.UpdateRedDiamonds
press _ScoreManager.UpdateRedDiamonds
press _ScoreManager.UpdateRedDiamonds
wait 2
press PlayerSaveMe.ShowSaveMePanel
snapshot
press PlayerSaveMe.PlayRewardedVideo
press _GameManager.ColliderReset true
# The video covers the game for 3 s, then the countdown's 4 s count nothing.
wait 9
press _ScoreManager.Coins_Update 15
wait 1
press PlayerSaveMe.ShowSaveMePanel
press PlayerSaveMe.NotRevive
snapshot
)";

// One launch of the game on the settings database of folder.
class Launch {
 public:
  // The sink and the store are attached before the scene loads, so that the load is traced and the
  // managers start from the settings kept in the folder.
  explicit Launch(const std::filesystem::path& folder) {
    engine::Log::SetEchoToStderr(false);
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    runtime_->SetPrefs(engine::SqliteStore::Open(folder));
    runtime_->LoadScene(BuildGameScene());
  }
  // The runtime goes first, so that its teardown is still silent when the echo, a setting shared
  // by the whole process, is turned back on.
  ~Launch() {
    runtime_.reset();
    engine::Log::SetEchoToStderr(true);
  }
  // Returns void because ASSERT_FALSE needs it; a script that fails to parse ends only this call,
  // and the calling test carries on.
  void Play(const std::string& text) {
    const engine::ParsedScript script = engine::ParseScript(text, "progress.txt");
    ASSERT_FALSE(script.error) << script.error->Message();
    engine::ScriptDriverOptions options;
    options.gameSnapshot = WriteGameSnapshot;
    engine::ScriptDriver driver(*runtime_, options);
    driver.Run(script.commands);
  }
  engine::SettingsStore& prefs() { return runtime_->prefs(); }
  const meadow_test::CapturingSink& sink() const { return sink_; }
  engine::Runtime& runtime() { return *runtime_; }

 private:
  // Declared before the runtime, which holds a pointer to it, so it is also destroyed after it.
  meadow_test::CapturingSink sink_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// The progress keys a finished run leaves, with the values its last snapshot implies.
std::map<std::string, int> ExpectedProgress(const engine::Json& last) {
  // Totals equal the single run's own figures only because the folder starts empty. BestDistance
  // holds the best score and BD the distance in metres: with 60 m and 40 coins they are 8240 and
  // 60. GP stays 1, since a revive continues the same game.
  const int distance = last["distance"];
  const int coins = last["coins"];
  return {{"TotalCoins", coins},
          {"TotalDistance", distance},
          {"BestDistance", last["maxScore"]},
          {"BD", distance},
          {"HCs", coins},
          {"LTC", coins},
          {"GP", 1},
          {"FTP", 1},
          {"RedDiamonds", 3},
          {"RATEUS", 0}};
}

TEST(ProgressRecordRun, DeathReviveDeathAndDeclineLeaveTheRecordThatTheNextLaunchReads) {
  meadow_test::TempFolder folder;
  std::map<std::string, int> expected;
  {
    Launch first(folder.path());
    first.Play(kRunScript);
    const auto shots = first.sink().OfKind("snapshot");
    ASSERT_EQ(shots.size(), 2u);
    // The save-me panel freezes time, yet she does not count as dead until the offer is declined.
    EXPECT_EQ(shots[0]["timeScale"], 0.0);
    EXPECT_EQ(shots[0]["isPlayerDead"], false);
    const engine::Json& last = shots[1];
    EXPECT_EQ(last["isPlayerDead"], true);
    EXPECT_EQ(last["timeScale"], 0.0);
    EXPECT_EQ(last["coins"], 40);
    EXPECT_GT(last["distance"].get<int>(), shots[0]["distance"].get<int>());  // revived, ran on
    EXPECT_EQ(last["score"], 4 * last["distance"].get<int>() + 200 * 40);
    EXPECT_EQ(last["maxScore"], last["score"]);
    EXPECT_NE(std::find(last["panels"].begin(), last["panels"].end(), "_GameOver"),
              last["panels"].end());
    int revives = 0;
    // Each comparison adds 0 or 1, so this counts the rewarded videos shown.
    for (const auto& r : first.sink().OfKind("ad")) revives += r["op"] == "showRewarded";
    EXPECT_EQ(revives, 1);
    expected = ExpectedProgress(last);
    // The default of -1 tells a missing key from a stored 0, which RATEUS needs.
    for (const auto& [key, value] : expected)
      EXPECT_EQ(first.prefs().GetInt(key, -1), value) << key;
  }
  // The first launch ended with its block, so these values can only come from the folder.
  Launch second(folder.path());
  second.Play("frames 2\n");
  for (const auto& [key, value] : expected) EXPECT_EQ(second.prefs().GetInt(key, -1), value) << key;
  // Checked with HasKey, since GetInt would hide an absent key behind its default.
  for (const char* never : {"CPPKs", "TotalPlayTime", "LTD"}) {
    EXPECT_FALSE(second.prefs().HasKey(never)) << never;
  }
  // The managers of the new launch start from the kept record.
  const _ScoreManager& score = *_ScoreManager::Instance;
  EXPECT_EQ(score._TotalCoins, expected["TotalCoins"]);
  EXPECT_EQ(score._MaxScore, expected["BestDistance"]);
  // Collecting a diamond raises the stored count and not this field, so the 3 shows up here only
  // after a new launch has read the store.
  EXPECT_EQ(score.RedDiamonds, 3);
  EXPECT_EQ(score.total_Coins_Text_MainMenu->text, std::to_string(expected["TotalCoins"]));
  EXPECT_EQ(score.Total_GamesPlayed->text, "1");
  EXPECT_EQ(score.BestDistanceText->text, std::to_string(expected["BD"]) + " m");
  EXPECT_EQ(DataManager::data->FirstTimePlay(), 1);
  // This launch plays no run, so the score reported here has to stem from the first one.
  EXPECT_EQ(second.runtime().app().services().gamesStandIn()->bestScore("MDLB_best_score_01"),
            expected["BestDistance"]);
}

}  // namespace
}  // namespace game
