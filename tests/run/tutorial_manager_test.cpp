#include "run/tutorial_manager.h"

#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/ui/canvas_group.h"
#include "run/utility.h"
#include "support/launch_fixture.h"
#include "world/path_manager.h"

namespace game::testing {

namespace {

// A run under way on a path without chunks: the tutorial volumes a test lays are all that
// the runner passes.
class TutorialTest : public LaunchTest {
 protected:
  void SetUp() override { Relaunch(); }

  void Relaunch(const std::function<void(engine::SettingsStore&)>& settings = {}) {
    Launch(settings);
    StartRun();
    Seconds(4.1);
    path().Destroy_All_activePaths();
    Frames(1);
  }

  TutorialManager& tutorial() { return *TutorialManager::Instance; }

  // The runner passes a tutorial volume tagged tag; it is taken away afterwards.
  void Pass(const std::string& tag) {
    engine::BoxCollider* body = gm().player->GetComponentsInChildren<engine::BoxCollider>().front();
    engine::GameObject& volume = runtime_->scene()->CreateObject(tag);
    volume.SetTag(tag);
    volume.transform().SetPosition(body->transform().TransformPoint(body->center));
    volume.AddComponent<engine::BoxCollider>().isTrigger = true;
    volume.AddComponent<_Utility>();
    Frames(2);  // a 60-Hz frame may hold no 0.02-s physics step
    runtime_->scene()->Destroy(volume);
    Frames(1);
  }

  // The prompts on screen, as up, down and sides.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    if (tutorial().upArrow->gameObject().activeSelf()) shown.push_back("up");
    if (tutorial().DownArrow->gameObject().activeSelf()) shown.push_back("down");
    if (tutorial().LeftRight->activeSelf()) shown.push_back("sides");
    return shown;
  }
  // The shown prompts that are drawn: not made invisible by a newer one in their place.
  std::vector<std::string> Drawn() {
    std::vector<std::string> drawn;
    const std::pair<engine::GameObject*, const char*> prompts[] = {
        {&tutorial().upArrow->gameObject(), "up"},
        {&tutorial().DownArrow->gameObject(), "down"},
        {tutorial().LeftRight, "sides"}};
    for (const auto& [prompt, name] : prompts) {
      const auto* group = prompt->GetComponent<engine::CanvasGroup>();
      if (prompt->activeSelf() && (group == nullptr || group->alpha > 0.0f)) drawn.push_back(name);
    }
    return drawn;
  }
  int Stored() { return runtime_->prefs().GetInt("Tutorial", -1); }
  static auto Installation(int tutorial) {
    return [tutorial](engine::SettingsStore& prefs) { prefs.SetInt("Tutorial", tutorial); };
  }
  using Strings = std::vector<std::string>;
};

TEST_F(TutorialTest, ANewInstallationStoresItsStateAndEachVolumeFlashesItsPrompt) {
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(runtime_->prefs().GetInt("Utility", -1), 0);
  struct Row {
    const char* tag;
    const char* prompt;
  };
  for (const Row& row :
       {Row{"Jump", "up"}, Row{"5", "up"}, Row{"Slide", "down"}, Row{"tilt", "sides"}}) {
    Relaunch(Installation(0));
    Pass(row.tag);
    EXPECT_EQ(Shown(), Strings{row.prompt}) << row.tag;
    Seconds(1.9);
    EXPECT_EQ(Shown(), Strings{row.prompt}) << row.tag;
    Seconds(0.2);
    EXPECT_TRUE(Shown().empty()) << row.tag;
  }
}

// Both are shown and the first one's time hides both; on screen the second stands over the
// first, which is not drawn meanwhile (the two stand in one place).
TEST_F(TutorialTest, TwoPromptsWithinTwoSecondsAreHiddenTogetherByTheFirst) {
  Pass("Jump");
  Seconds(1.0);
  Pass("Slide");
  EXPECT_EQ(Shown(), (Strings{"up", "down"}));
  EXPECT_EQ(Drawn(), Strings{"down"});
  Seconds(0.95);
  EXPECT_TRUE(Shown().empty());
  // The next prompt of the launch is drawn again.
  Pass("tilt");
  EXPECT_EQ(Drawn(), Strings{"sides"});
}

TEST_F(TutorialTest, ASecondVolumeOfAKindInOneLaunchShowsNothing) {
  Pass("Slide");
  Seconds(2.1);
  // A later run of the same launch: the flag stays cleared.
  gm().GameOver();
  gm().Restart();
  gm().NoButtononLoadingFinal();
  Seconds(9.2);
  path().Destroy_All_activePaths();
  Frames(1);
  Pass("Slide");
  EXPECT_TRUE(Shown().empty());
  Pass("5");
  Pass("Jump");  // "5" took the jump's turn
  EXPECT_EQ(Shown(), Strings{"up"});
  EXPECT_EQ(Stored(), 0);
}

TEST_F(TutorialTest, AllThreeInOneLaunchFinishItForGood) {
  Pass("Jump");
  Pass("Slide");
  EXPECT_EQ(Stored(), 0);
  Pass("tilt");
  EXPECT_EQ(Stored(), 1);
  EXPECT_FALSE(tutorial().isTutorialPlay);
  Seconds(2.1);
  Relaunch(Installation(Stored()));
  Pass("Jump");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TutorialTest, AFinishedInstallationStillClearsTheFlagsAndStoresOneWithoutPrompts) {
  Relaunch(Installation(1));
  EXPECT_FALSE(tutorial().isTutorialPlay);
  const std::size_t mark = sink_.records.size();
  for (const char* tag : {"tilt", "Jump", "Slide"}) {
    Pass(tag);
    EXPECT_TRUE(Shown().empty()) << tag;
  }
  EXPECT_FALSE(tutorial().slide || tutorial().jump || tutorial().tilt);
  int writes = 0;
  for (const auto& r : sink_.OfKind("store", mark)) writes += r["key"] == "Tutorial";
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Stored(), 1);
}

TEST_F(TutorialTest, AGameOverHidesAPromptAtOnce) {
  Pass("tilt");
  EXPECT_EQ(Shown(), Strings{"sides"});
  gm().GameOver();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TutorialTest, OneOrTwoPromptsInALaunchLeaveTheStateAtZero) {
  for (const Strings& tags : {Strings{"Jump"}, Strings{"tilt", "Slide"}}) {
    Relaunch(Installation(0));
    for (const std::string& tag : tags) Pass(tag);
    EXPECT_EQ(Stored(), 0);
    Relaunch(Installation(Stored()));
    EXPECT_TRUE(tutorial().slide && tutorial().jump && tutorial().tilt);
    EXPECT_TRUE(tutorial().isTutorialPlay);
  }
}

TEST_F(TutorialTest, TheSnapshotHoldsTheFlags) {
  Pass("Slide");
  engine::Json snapshot;
  WriteGameSnapshot(snapshot);
  EXPECT_EQ(
      snapshot["tutorial"],
      (engine::Json{{"slide", false}, {"jump", true}, {"tilt", true}, {"isTutorialPlay", true}}));
}

}  // namespace

}  // namespace game::testing
