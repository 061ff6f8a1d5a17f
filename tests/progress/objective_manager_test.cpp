// The objectives through the game scene: keys, completions, display slots, saving at game
// over and restoring at the next launch, and the panel the run manager picks at game over.
#include "progress/objective_manager.h"

#include <string>
#include <vector>

#include "progress/bool_prefs.h"
#include "progress/goals_fixture.h"
#include "progress/milestones.h"
#include "progress/settings_keys.h"
#include "run/player_save_me.h"

namespace game::testing {
namespace {

constexpr engine::LocalDateTime kToday{2026, 3, 1, 9, 5, 7};

class ObjectivesTest : public ::testing::Test {
 protected:
  void SetUp() override { launch_ = std::make_unique<GoalsLaunch>(folder_.path(), kToday); }
  void Relaunch() {
    launch_.reset();
    launch_ = std::make_unique<GoalsLaunch>(folder_.path(), kToday);
  }
  GoalsLaunch& game() { return *launch_; }
  ObjectiveManager& objectives() { return game().objectives(); }
  bool Ticked(int i) { return objectives()._ListOfObjectives[static_cast<std::size_t>(i)]->isOn; }
  engine::Toggle& Slot(int i) { return *objectives().showUpToggle[static_cast<std::size_t>(i)]; }
  std::string SlotText(int i) {
    return Slot(i).gameObject().GetComponentsInChildren<engine::Text>(true).front()->text;
  }
  // Death, the offer declined: game over.
  void EndRun() {
    PlayerSaveMe::instance->ShowSaveMePanel();
    PlayerSaveMe::instance->NotRevive();
    game().Frames(1);
  }

  meadow_test::TempFolder folder_;
  std::unique_ptr<GoalsLaunch> launch_;
};

TEST_F(ObjectivesTest, TheListHoldsTheTwentyFourKeysInTableOrder) {
  const std::vector<std::string> expected = {
      "500Distance",  "100Coins",     "25000Points",  "1000Distance", "500Coins",
      "50000Points",  "2000Distance", "2Magnet",      "2RedDiamond",  "1000Coins",
      "3000Distance", "100000Points", "5Magnet",      "5RedDiamond",  "200000Points",
      "7RedDiamond",  "1500Coins",    "4000Distance", "7Magnet",      "400000Points",
      "10RedDiamond", "2000Coins",    "2500Coins",    "10Magnet"};
  EXPECT_EQ(objectives()._ObjectiveList, expected);
  ASSERT_EQ(objectives()._ListOfObjectives.size(), 24u);
  // Each toggle's second child describes its objective; the daily challenge reads it there.
  EXPECT_EQ(objectives().Description(0), "Run 500 m");
  EXPECT_EQ(objectives().Description(7), "Take 2 magnets in a run");
  EXPECT_EQ(objectives().Description(22), "Collect 2500 coins in a run");
}

TEST_F(ObjectivesTest, AMilestoneOutsideTheListChangesNothing) {
  for (const auto& [value, kind] : std::vector<std::pair<int, std::string>>{
           {25000, "Distance"}, {3, "Magnet"}, {500, "Points"}, {100, "coins"}}) {
    objectives().UpdateObjective(value, kind);
  }
  EXPECT_TRUE(objectives().CompletedIndexes().empty());
  EXPECT_FALSE(objectives().isObjectiveClear);
  EXPECT_EQ(objectives().index, 0);
  EXPECT_FALSE(Slot(0).gameObject().activeSelf());
}

// 500 m run in two runs: the second run reaches the milestone again without effect.
TEST_F(ObjectivesTest, FiveHundredMetresInTwoRunsCompleteTheObjectiveOnce) {
  for (int run = 0; run < 2; ++run) {
    game().StartRun();
    game().Seconds(500 * 0.15 + 0.5);
    ASSERT_GE(game().score()._DistanceCovered, 500) << run;
    EXPECT_EQ(objectives().isObjectiveClear, run == 0) << run;
    EndRun();
    EXPECT_EQ(Shown(game().gm()._ShowObjPanel), run == 0) << run;
    EXPECT_EQ(Shown(game().gm()._GameOver), run == 1) << run;
    // The panel's Main menu button: the run manager returns, the button hides the panel.
    game().gm().ReturnToMainMenu();
    game().gm()._ShowObjPanel->SetActive(false);
    game().Seconds(5.0);
  }
  EXPECT_EQ(objectives().CompletedIndexes(), std::vector<int>{0});
  // The second run cleared nothing: its panel would list nothing.
  EXPECT_EQ(objectives().index, 0);
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(Slot(s).gameObject().activeSelf()) << s;
}

TEST_F(ObjectivesTest, OneHundredFiftyCoinsCompleteObjectiveOneOnTheHundredthCoin) {
  game().StartRun();
  for (int coin = 1; coin <= 150; ++coin) {
    game().score().Coins_Update(1);
    EXPECT_EQ(Ticked(1), coin >= 100) << coin;
  }
  EXPECT_EQ(objectives().CompletedIndexes(), std::vector<int>{1});
  EXPECT_EQ(objectives().index, 1);  // the later reports showed nothing more
  EXPECT_EQ(SlotText(0), "Collect 100 coins in a run");
  EXPECT_TRUE(Slot(0).isOn);
}

// The panel at a game over lists what that run cleared, in the objectives screen's words, with
// the run's score: clears of earlier runs are gone, those before a revive stay, and a run's
// fourth and fifth clears are ticked but find no slot.
TEST_F(ObjectivesTest, ThePanelListsThisRunsClearsInTheScreensWordsWithItsScore) {
  game().StartRun();
  ReportMilestone(500, "Distance");
  EndRun();
  ASSERT_EQ(SlotText(0), "Run 500 m");
  game().gm().Restart();
  game().gm()._ShowObjPanel->SetActive(false);
  game().gm().NoButtononLoadingFinal();
  game().Seconds(5.1);
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(Slot(s).gameObject().activeSelf()) << s;
  game().Seconds(6.0);
  ReportMilestone(100, "Coins");
  PlayerSaveMe::instance->ShowSaveMePanel();
  game().gm().RevivePlayer();
  game().Seconds(4.5);
  for (const auto& [value, kind] : std::vector<std::pair<int, std::string>>{
           {2, "Magnet"}, {2, "RedDiamond"}, {1000, "Distance"}})
    ReportMilestone(value, kind);
  game().score()._Score = 12345;
  EndRun();
  ASSERT_TRUE(Shown(game().gm()._ShowObjPanel));
  EXPECT_EQ(SlotText(0), "Collect 100 coins in a run");
  EXPECT_EQ(SlotText(1), "Take 2 magnets in a run");
  EXPECT_EQ(SlotText(2), "Take 2 red diamonds in a run");
  EXPECT_EQ(objectives().CompletedIndexes(), (std::vector<int>{0, 1, 3, 7, 8}));
  const auto texts = game().Find("ui:runScore").GetComponentsInChildren<engine::Text>(true);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Score");
  EXPECT_EQ(texts[1]->text, std::to_string(game().score()._Score));
}

TEST_F(ObjectivesTest, TheTicksSavedAtGameOverAreRestoredByTheNextLaunch) {
  game().StartRun();
  ReportMilestone(2, "Magnet");
  ReportMilestone(25000, "Points");
  EXPECT_TRUE(GetBoolArray(game().prefs(), keys::kOBJ).empty());  // saved only at game over
  EndRun();
  EXPECT_EQ(GetBoolArray(game().prefs(), keys::kOBJ).size(), 24u);
  Relaunch();
  EXPECT_EQ(objectives().CompletedIndexes(), (std::vector<int>{2, 7}));
  EXPECT_EQ(objectives().index, 0);  // the panel's slots start over with the launch
  EXPECT_FALSE(objectives().isObjectiveClear);
}

TEST_F(ObjectivesTest, AStoredArrayOfFewerThanTwoFlagsIsIgnored) {
  SetBoolArray(game().prefs(), keys::kOBJ, {true});
  Relaunch();
  EXPECT_TRUE(objectives().CompletedIndexes().empty());
  SetBoolArray(game().prefs(), keys::kOBJ, {false, true});
  Relaunch();
  EXPECT_EQ(objectives().CompletedIndexes(), std::vector<int>{1});
}

// Completions before a revive do not by themselves bring up the objectives panel.
TEST_F(ObjectivesTest, ARevivedRunEndsOnTheGameOverPanelUnlessItClearsAgain) {
  game().StartRun();
  ReportMilestone(500, "Distance");
  EXPECT_TRUE(objectives().isObjectiveClear);
  PlayerSaveMe::instance->ShowSaveMePanel();
  game().gm().RevivePlayer();
  EXPECT_FALSE(objectives().isObjectiveClear);
  game().Seconds(4.5);
  EndRun();
  EXPECT_TRUE(Shown(game().gm()._GameOver));
  EXPECT_FALSE(Shown(game().gm()._ShowObjPanel));
  EXPECT_TRUE(Ticked(0));  // the completion itself stays
}

TEST_F(ObjectivesTest, ARunThatClearsAnObjectiveEndsOnTheObjectivesPanelWithTheBannerUp) {
  game().StartRun();
  const std::size_t mark = game().sink().records.size();
  ReportMilestone(100, "Coins");
  EndRun();
  EXPECT_TRUE(Shown(game().gm()._ShowObjPanel));
  EXPECT_FALSE(Shown(game().gm()._GameOver));
  for (const std::string& call : game().sink().AdCalls(mark)) EXPECT_NE(call, "hideBanner");
}

}  // namespace
}  // namespace game::testing
