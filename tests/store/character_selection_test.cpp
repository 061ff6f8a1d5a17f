/*
 * Follows a character choice from the button's click binding to the colours worn by two figures,
 * the game snapshot and the trace. Switching the screen's object on and off stands for opening and
 * closing it; opening logs an event and leads to the timed stop of its animation. A choice lasts
 * for one launch, so a relaunch is expected to bring back the first look.
 */
#include "store/character_selection.h"

#include <string>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/widgets.h"
#include "scenes/game_visuals.h"
#include "support/launch_fixture.h"

namespace game::testing {

namespace {

class CharacterSelectionTest : public LaunchTest {
 protected:
  // The object is looked up on each call, so after Launch these helpers reach the new launch's
  // screen. A reference kept from before would not.
  engine::GameObject& screen() { return *Object("CharacterSelection"); }
  Character_Selection& selection() { return *screen().GetComponent<Character_Selection>(); }
  // The character buttons are clicked as a finger would, through their bindings.
  void Choose(int look) {
    // The number in the button's name is also the index into PrincessLooks. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    engine::GameObject* button = Object("Character" + std::to_string(look));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(engine::Invoke(button->GetComponent<engine::Button>()->onClick));
  }
  // The skirt's colour of a princess figure: the first of her renderers, which hang on the
  // figure's joints.
  glm::vec4 Dress(const char* figure) {
    return Object(figure)->GetComponentsInChildren<engine::MeshRenderer>(true).front()->colour;
  }
  int Interstitials(std::size_t from) {
    int n = 0;
    for (const std::string& call : sink_.AdCalls(from))
      n += call == "showInterstitial SelectionScene";
    return n;
  }
};

TEST_F(CharacterSelectionTest, AChosenLookIsWornInTheRunAndByTheBoatsPrincess) {
  screen().SetActive(true);
  Choose(2);
  screen().SetActive(false);
  StartRun();
  Seconds(4.5);
  EXPECT_EQ(Dress("Body"), PrincessLooks()[2].dress);
  EXPECT_EQ(Dress("BoatPrincess"), PrincessLooks()[2].dress);
  engine::Json snapshot;
  WriteGameSnapshot(snapshot);
  EXPECT_EQ(snapshot["character"], 2);
}

TEST_F(CharacterSelectionTest, ARelaunchWearsTheFirstLookAgain) {
  screen().SetActive(true);
  Choose(3);
  Launch();
  EXPECT_EQ(Dress("Body"), PrincessLooks()[0].dress);
  EXPECT_EQ(Dress("BoatPrincess"), PrincessLooks()[0].dress);
  // -1 means that nothing has been chosen, although the figures already wear look 0.
  EXPECT_EQ(selection()._currentPlayerSelected, -1);
  EXPECT_EQ(sink_.Count("store", "key", "CPPKs"), 0);  // the choice is never stored
}

TEST_F(CharacterSelectionTest, EachChoiceAsksForAnInterstitialEvenTheSameOneTwice) {
  screen().SetActive(true);
  // Marked after the screen is opened, so that only the two choices are counted.
  const std::size_t mark = sink_.records.size();
  Choose(1);
  Choose(1);
  EXPECT_EQ(Interstitials(mark), 2);
}

TEST_F(CharacterSelectionTest, OpeningTheScreenLogsTheEventAndStopsItsAnimationSixSecondsLater) {
  auto* anim = selection().anim;
  ASSERT_NE(anim, nullptr);
  screen().SetActive(true);
  EXPECT_EQ(sink_.Count("analytics", "name", "CharacterSelection"), 1);
  // The checks at 5.9 and 6.1 seconds enclose the six-second stop from both sides.
  Seconds(5.9);
  EXPECT_TRUE(anim->enabled());
  Seconds(0.2);
  EXPECT_FALSE(anim->enabled());
  // Opening again logs a second event, but the animation stays off.
  screen().SetActive(false);
  screen().SetActive(true);
  EXPECT_EQ(sink_.Count("analytics", "name", "CharacterSelection"), 2);
  Seconds(6.1);
  EXPECT_FALSE(anim->enabled());  // never switched on again here
}

TEST_F(CharacterSelectionTest, AnIndexWithoutACharacterChangesNothing) {
  // size() is the first index past the end and -1 the first below the range, so both edges are
  // tried.
  selection().CurrentPlayerSelected(static_cast<int>(selection().Colors.size()));
  selection().CurrentPlayerSelected(-1);
  EXPECT_EQ(selection()._currentPlayerSelected, -1);
  EXPECT_EQ(Dress("Body"), PrincessLooks()[0].dress);
}

}  // namespace

}  // namespace game::testing
