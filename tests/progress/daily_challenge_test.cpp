// The daily challenge over launches on one data folder: the day rule, completion, the popup,
// the reward, the clock panel and the reward button.
#include "progress/daily_challenge.h"

#include <set>
#include <string>

#include "pickups/pickups_fixture.h"
#include "progress/bool_prefs.h"
#include "progress/goals_fixture.h"
#include "progress/milestones.h"
#include "progress/settings_keys.h"

namespace game::testing {
namespace {

using engine::LocalDateTime;

// 31 days of January, 28 of February and 1 make day 60, so both March 1 times fall on one day of
// the year and March 2 on day 61. The hour matters only to the clock panel.
constexpr LocalDateTime kMarch1{2026, 3, 1, 9, 5, 7};  // day 60
constexpr LocalDateTime kMarch1Evening{2026, 3, 1, 20, 0, 0};
constexpr LocalDateTime kMarch2{2026, 3, 2, 8, 0, 0};
constexpr int kMarch1Day = 60;

// Plays one or more launches on one folder. What a launch stored is what the next one finds, and
// Store puts a chosen state there instead.
class DailyChallengeTest : public ::testing::Test {
 protected:
  // The old launch is reset first because a plain assignment would build the new one while the old
  // still ran on the same folder. References taken from daily() or game() before the call are dead
  // after it.
  GoalsLaunch& Launch(const LocalDateTime& now, std::uint64_t seed = 7) {
    launch_.reset();
    launch_ = std::make_unique<GoalsLaunch>(folder_.path(), now, seed);
    return *launch_;
  }
  // The stored state a launch finds, written before it starts.
  void Store(int lastDay, int index, bool complete) {
    // Call it with no launch running. The store is a local, so it is gone again before Launch
    // opens the same folder.
    auto store = engine::SqliteStore::Open(folder_.path());
    store->SetInt(keys::kLastDay, lastDay);
    store->SetInt(keys::kCurrentChallengeIndex, index);
    SetBool(*store, keys::kIsChallengeCompletePrefs, complete);
  }
  GoalsLaunch& game() { return *launch_; }
  _DailyChallenge& daily() { return game().daily(); }
  // Find also returns hidden objects and throws when the name is missing, so false here means the
  // button exists but it or one of its parents is hidden.
  bool RewardOffered() { return Shown(&game().Find("DailyRewardButton")); }

  // Declared before launch_, so it is destroyed after it: the folder outlives the launch that uses
  // it.
  meadow_test::TempFolder folder_;
  std::unique_ptr<GoalsLaunch> launch_;
};

// An empty store reads 0 as the last day and -1 as the index. Day 60 therefore counts as new, and
// the challenge goes from -1 to 0.
TEST_F(DailyChallengeTest, TheFirstLaunchPicksTheFirstObjectiveAndStoresToday) {
  Launch(kMarch1);
  EXPECT_EQ(daily().currentChallenge, 0);
  EXPECT_EQ(daily().currentDay, kMarch1Day);
  // 2 marks a launch that began a new day, 1 a further launch on the same day; the reward's size
  // hangs on it.
  EXPECT_EQ(daily().day, 2);
  EXPECT_EQ(game().data()._currentChallengeIndex(), 0);
  EXPECT_EQ(game().data().LastDayPlay(), kMarch1Day);
  EXPECT_FALSE(game().data().isChallengeComplete());
  EXPECT_EQ(daily().InfoText->text, "Run 500 m");
  // The three stores in their order.
  std::vector<std::string> order;
  // Other keys stored during the launch are skipped. The whole list is compared, so a second write
  // of one of the three keys would fail as well as a wrong order.
  for (const auto& r : game().sink().OfKind("store")) {
    const std::string key = r["key"];
    if (key == "currentChallengeIndex" || key == "bool:isChallengeCompletePrefs" ||
        key == "LastDay")
      order.push_back(key);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"currentChallengeIndex",
                                             "bool:isChallengeCompletePrefs", "LastDay"}));
  EXPECT_TRUE(Shown(game().area()._ChallengePanel));
  EXPECT_FALSE(Shown(game().area()._TimerPanel));
}

// Completed, then launched again on the same day: the clock shows and nothing changes.
TEST_F(DailyChallengeTest, TheSameDayAfterCompletionShowsTheClockAndIgnoresMilestones) {
  Launch(kMarch1);
  // Challenge 0 is "500Distance", so this value and kind complete it.
  ReportMilestone(500, "Distance");
  EXPECT_TRUE(daily().isChallengeComplete);
  EXPECT_TRUE(game().data().isChallengeComplete());
  Launch(kMarch1Evening);
  EXPECT_TRUE(daily().isChallengeComplete);
  EXPECT_EQ(daily().currentChallenge, 0);
  EXPECT_EQ(daily().day, 1);
  EXPECT_EQ(daily().InfoText->text, "");  // not refreshed
  EXPECT_TRUE(Shown(game().area()._TimerPanel));
  EXPECT_FALSE(Shown(game().area()._ChallengePanel));
  // 100 coins is the milestone of challenge 1, which would react if the second launch had wrongly
  // moved on.
  ReportMilestone(100, "Coins");
  EXPECT_EQ(daily().currentChallenge, 0);
  EXPECT_TRUE(daily().isChallengeComplete);
}

// The first three values are stored before the launch; expectedIndex is the challenge it must show
// on the date today.
struct DayCase {
  const char* name;
  int lastDay;
  int index;
  bool complete;
  LocalDateTime today;
  int expectedIndex;
};

// A stored day that differs from today moves the index on by exactly one, whether the date went
// forward or back and however many days passed: 10 to 60 takes 2 to 3, and 100 to 60 takes 6 to 7.
// Completion plays no part in that step.
TEST_F(DailyChallengeTest, ANewDayOfTheYearAdvancesTheChallenge) {
  const DayCase cases[] = {
      {"the next day", kMarch1Day, 0, true, kMarch2, 1},
      {"the next day, not completed", kMarch1Day, 4, false, kMarch2, 5},
      {"a date set back", 100, 6, false, kMarch1, 7},
      {"days without a launch advance by one", 10, 2, true, kMarch1, 3},
      {"the same day, not completed", kMarch1Day, 3, false, kMarch1, 3},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    launch_.reset();
    Store(c.lastDay, c.index, c.complete);
    Launch(c.today);
    EXPECT_EQ(daily().currentChallenge, c.expectedIndex);
    EXPECT_FALSE(daily().isChallengeComplete);
    EXPECT_EQ(daily().lastDay, c.today.dayOfYear());
    // An equal stored day is a further launch on that day and gives 1; any other stored day gives
    // 2.
    EXPECT_EQ(daily().day, c.lastDay == c.today.dayOfYear() ? 1 : 2);
    EXPECT_EQ(daily().InfoText->text, game().objectives().Description(c.expectedIndex));
    EXPECT_TRUE(Shown(game().area()._ChallengePanel));
  }
}

// 23 is the last index of the 24 challenges, and the stored day 59 makes March 1 a new day. The
// draw must land in 0 to 22, which leaves out the challenge just finished.
TEST_F(DailyChallengeTest, AfterTheLastChallengeTheNextIsDrawnAndNeverTheLastAgain) {
  std::set<int> drawn;
  // The seed feeds the launch's random numbers, so the twelve draws are the same on each test run.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    launch_.reset();
    Store(kMarch1Day - 1, 23, true);
    Launch(kMarch1, seed);
    EXPECT_GE(daily().currentChallenge, 0) << seed;
    EXPECT_LE(daily().currentChallenge, 22) << seed;
    drawn.insert(daily().currentChallenge);
  }
  EXPECT_GT(drawn.size(), 3u);  // drawn, not fixed
}

// A damaged store's index names no challenge: a fresh draw replaces it, on a new day and on
// the same day alike, and the next day goes on in order from the drawn one.
TEST_F(DailyChallengeTest, AStoredIndexOutsideTheListStartsAgainAtAFreshDraw) {
  // 24 is the first index past the end of the list. An index of -1 is drawn afresh here because
  // the day is the same; on a new day it simply advances to 0, as on a first launch.
  struct Case {
    const char* name;
    int lastDay, index;
    LocalDateTime today;
  };
  const Case cases[] = {
      {"above the list, a new day", kMarch1Day - 1, 57, kMarch1},
      {"above the list, the same day", kMarch1Day, 24, kMarch1},
      {"below the list, a new day", kMarch1Day - 1, -9, kMarch1},
      {"none yet, the same day", kMarch1Day, -1, kMarch1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch_.reset();
    Store(c.lastDay, c.index, false);
    Launch(c.today);
    const int drawn = daily().currentChallenge;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 22);
    // The drawn index is stored at once, so a restart finds a valid one in place of the damaged
    // one.
    EXPECT_EQ(game().prefs().GetInt(keys::kCurrentChallengeIndex), drawn);
    EXPECT_EQ(daily().InfoText->text, game().objectives().Description(drawn));
    EXPECT_TRUE(Shown(game().area()._ChallengePanel));
    // Its milestone completes it.
    const std::string& key = daily().challenges[static_cast<std::size_t>(drawn)];
    // The key splits where its digits end: "500Distance" gives the value 500 and the kind
    // "Distance".
    const std::size_t digits = key.find_first_not_of("0123456789");
    ReportMilestone(std::stoi(key.substr(0, digits)), key.substr(digits));
    EXPECT_TRUE(daily().isChallengeComplete);
    launch_.reset();
    Launch(kMarch2);
    // The draw stops at 22, so one step further is at most 23 and still in the list.
    EXPECT_EQ(daily().currentChallenge, drawn + 1);
  }
}

// The notYet reports are near misses that share the value or the kind with the challenge, or
// neither, but never both. For index 7, two magnets, they are 2 red diamonds and 5 magnets.
struct CompletionCase {
  int index;
  std::vector<std::pair<int, std::string>> notYet;
  std::pair<int, std::string> completes;
};

TEST_F(DailyChallengeTest, OnlyTheCurrentChallengesMilestoneCompletesIt) {
  const CompletionCase cases[] = {
      {16, {{500, "Coins"}, {1000, "Coins"}, {1500, "Distance"}}, {1500, "Coins"}},
      {7, {{2, "RedDiamond"}, {5, "Magnet"}}, {2, "Magnet"}},
      {19, {{200000, "Points"}}, {400000, "Points"}},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.index);
    launch_.reset();
    // Yesterday's day with the index one lower makes the launch itself advance to the wanted
    // challenge: 15 becomes 16.
    Store(kMarch1Day - 1, c.index - 1, false);
    Launch(kMarch1);
    ASSERT_EQ(daily().currentChallenge, c.index);
    for (const auto& [value, kind] : c.notYet) ReportMilestone(value, kind);
    EXPECT_FALSE(daily().isChallengeComplete);
    EXPECT_FALSE(game().data().isChallengeComplete());
    ReportMilestone(c.completes.first, c.completes.second);
    EXPECT_TRUE(daily().isChallengeComplete);
    EXPECT_TRUE(game().data().isChallengeComplete());
  }
}

// In, 1 s after the milestone, over 0.5 s; out 2 s later over 1 s.
TEST_F(DailyChallengeTest, ThePopUpSlidesInAfterASecondAndOutTwoSecondsLater) {
  Launch(kMarch1);
  game().StartRun();
  const glm::vec3 up = daily().Up->position();
  const glm::vec3 down = daily().Down->position();
  // Reads the position anew at each call, so the same lambda serves all the checks below.
  auto at = [this] { return daily().popUpText->transform().position(); };
  // From the side at one height, below the HUD's rows: it never passes over their controls.
  EXPECT_FLOAT_EQ(up.y, down.y);
  EXPECT_LT(up.x, down.x);
  ReportMilestone(500, "Distance");
  ASSERT_TRUE(daily().isChallengeComplete);
  // The checks fall 0.9, 1.6, 2.9 and 4.2 s after the milestone. The slide in runs from 1 to 1.5 s
  // and the slide out from 3 to 4 s, so the two seconds count from the start of the slide in, not
  // from its end.
  game().Seconds(0.9);
  EXPECT_EQ(at(), up);
  game().Seconds(0.7);
  EXPECT_EQ(at(), down);
  game().Seconds(1.3);
  EXPECT_EQ(at(), down);
  game().Seconds(1.3);
  EXPECT_EQ(at(), up);
}

TEST_F(DailyChallengeTest, TheRewardIsTwoHundredOnALaunchThatBeganANewDayAndOneHundredLater) {
  Launch(kMarch1);
  game().data().TotalCoins(50);
  // Called directly, without completing the challenge, because only the amount is tested: 50 + 200
  // = 250 on the launch that began the day.
  daily().DailyChallengeReward();
  EXPECT_EQ(game().data().TotalCoins(), 250);
  EXPECT_EQ(game().score()._TotalCoins, 250);
  EXPECT_EQ(game().score().total_Coins_Text_MainMenu->text, "250");
  // The coins come back from the store, and this second launch on day 60 adds 100: 250 + 100 =
  // 350.
  Launch(kMarch1Evening);
  daily().DailyChallengeReward();
  EXPECT_EQ(game().data().TotalCoins(), 350);
  EXPECT_EQ(game().score()._TotalCoins, 350);
}

TEST_F(DailyChallengeTest, TheClockCountsDownToTheNextChallengeEverySecondWhileShown) {
  // Today's day with a completed challenge brings up the clock panel at launch.
  Store(kMarch1Day, 0, true);
  Launch(kMarch1);  // 09:05:07
  UpdateDailyChallengeTimer& area = game().area();
  auto clock = [&] {
    return area.hoursText->text + ":" + area.MintsText->text + ":" + area.secondsText->text;
  };
  // Time left until midnight: 24:00:00 less 09:05:07 is 14:54:53.
  EXPECT_EQ(clock(), "14:54:53");
  // Slightly over a second, so that the tick has surely happened when the text is read.
  game().Seconds(1.05);
  EXPECT_EQ(clock(), "14:54:52");
  game().Seconds(2.0);
  EXPECT_EQ(clock(), "14:54:50");
  game().gm()._MainMenu->SetActive(false);
  game().Seconds(3.0);
  EXPECT_EQ(clock(), "14:54:50");  // stopped while hidden
  game().gm()._MainMenu->SetActive(true);
  // Showing the menu refreshes the text at once, before another frame runs. It comes from the
  // clock and not from the last text: 6.05 s after the start, 53 has become 47.
  EXPECT_EQ(clock(), "14:54:47");
}

// Offered for a completed challenge only, once per challenge, also after a restart.
TEST_F(DailyChallengeTest, TheRewardButtonPaysOncePerCompletedChallenge) {
  Launch(kMarch1);
  game().Frames(1);
  EXPECT_FALSE(RewardOffered());
  ReportMilestone(500, "Distance");
  game().gm()._MainMenu->SetActive(false);  // the area shows the clock when shown again
  game().gm()._MainMenu->SetActive(true);
  game().Frames(1);
  ASSERT_TRUE(RewardOffered());
  engine::Invoke({"DailyRewardOffer", "ClaimReward", {}});
  game().Frames(1);
  EXPECT_EQ(game().data().TotalCoins(), 200);
  EXPECT_FALSE(RewardOffered());
  // The reward says itself in a toast that goes a second later.
  EXPECT_EQ(game().sink().OfKind("toast").back()["text"], "+200 coins");
  EXPECT_TRUE(Shown(&game().Find("Toast")));
  game().Seconds(1.1);
  EXPECT_FALSE(Shown(&game().Find("Toast")));
  // The claim is invoked past the hidden button, so the handler itself must refuse to pay twice.
  engine::Invoke({"DailyRewardOffer", "ClaimReward", {}});
  EXPECT_EQ(game().data().TotalCoins(), 200);
  // The challenge is still stored as completed, so only the remembered claim keeps the button
  // hidden after this restart.
  Launch(kMarch1Evening);
  game().Frames(1);
  EXPECT_FALSE(RewardOffered());
  Launch(kMarch2);  // a new challenge, completed: offered again
  ReportMilestone(100, "Coins");
  game().gm()._MainMenu->SetActive(false);
  game().gm()._MainMenu->SetActive(true);
  game().Frames(1);
  EXPECT_TRUE(RewardOffered());
}

// The second magnet of a run, through the pickups, completes the magnet challenge.
class MagnetChallengeTest : public PickUpsTest {};

TEST_F(MagnetChallengeTest, TheSecondMagnetOfARunCompletesTheMagnetChallenge) {
  _DailyChallenge& daily = *_DailyChallenge::Instance;
  // Set by hand, past the day rule: index 7 asks for 2 magnets in a run.
  daily.currentChallenge = 7;
  daily.isChallengeComplete = false;
  Take("Magnet");
  EXPECT_FALSE(daily.isChallengeComplete);
  Take("Magnet");
  EXPECT_TRUE(daily.isChallengeComplete);
  // One report serves both listeners: the second magnet also ticks the objective of the same
  // index.
  EXPECT_TRUE(ObjectiveManager::Instance->_ListOfObjectives[7]->isOn);
}

}  // namespace
}  // namespace game::testing
