// The pickup handler: the contact table with its "ignored when" column, protection, rides,
// milestones and the death picture.
#include "pickups/player_pick_ups.h"

#include <functional>

#include "pickups/pickups_fixture.h"
#include "progress/data_manager.h"
#include "run/player_save_me.h"
#include "runner/player_movement.h"

namespace game {
namespace {

using testing::PickUpsTest;

// One contact and what must follow from it. The check gets the fixture as a parameter and so
// reaches only its public members.
struct TagRow {
  const char* tag;
  bool hidden;  // the pickup is hidden after the contact
  std::function<void(PickUpsTest&)> check;
};

class PlayerPickUpsTest : public PickUpsTest {
 protected:
  // Both signs are required: the runner hidden and the save-me panel shown.
  bool Dead() { return !Shown(gm().player) && Shown(PlayerSaveMe::instance->_SaveMePanel); }
  const std::string& Caption() { return pickUps().powerUpText->text; }
};

// Each row runs on the state the rows above it left, as one run would.
TEST_F(PlayerPickUpsTest, EveryTagOfTheTableActsInItsOrder) {
  // Read before the first contact, so that the diamond's row compares with the balance found and
  // not with an assumed zero.
  const int diamonds = DataManager::data->RedDiamonds();
  // The order of the rows carries meaning: the first coin brings the count to 1, and the one after
  // the sunglasses adds 2, which makes 3.
  const std::vector<TagRow> rows = {
      {"coin", true, [](PickUpsTest& t) { EXPECT_EQ(t.score()._Coins, 1); }},
      {"Magnet", true,
       [](PickUpsTest& t) {
         EXPECT_TRUE(t.pickUps().Magnetpick);
         EXPECT_TRUE(_GameManager::Instance->Magnetpick);
         EXPECT_TRUE(t.pickUps().magnetBar->activeSelf());
         EXPECT_TRUE(t.pickUps().magnetObject->activeSelf());
       }},
      {"Booster", true,
       [](PickUpsTest& t) {
         EXPECT_TRUE(t.pickUps().boostUp);
         EXPECT_FLOAT_EQ(PathManager::get->speed, 4.0f);
         EXPECT_EQ(t.pickUps().powerUpText->text, "Speed Booster");
       }},
      {"Shield", true,
       [](PickUpsTest& t) {
         EXPECT_TRUE(t.pickUps().shieldActive);
         EXPECT_TRUE(t.pickUps().shieldVisual->activeSelf());
         EXPECT_EQ(t.pickUps().powerUpText->text, "Shield");
       }},
      {"Sunglasses", true,
       [](PickUpsTest& t) {
         EXPECT_TRUE(t.pickUps().doubleCoins);
         EXPECT_EQ(t.pickUps().powerUpText->text, "2x");
       }},
      {"coin", true, [](PickUpsTest& t) { EXPECT_EQ(t.score()._Coins, 3); }},  // counts double
      {"BigDiamond", true,
       [diamonds](PickUpsTest&) { EXPECT_EQ(DataManager::data->RedDiamonds(), diamonds + 1); }},
      {"Unicorn", true,
       [](PickUpsTest& t) {
         EXPECT_EQ(t.Model(), "unicorn");
         EXPECT_FALSE(t.pickUps().shieldVisual->activeSelf());
       }},
      {"boat_pickUp", true, [](PickUpsTest& t) { EXPECT_EQ(t.Model(), "boat"); }},
      // The shield taken above still runs: the end of the ride keeps it, and shows it again.
      {"Back", false,
       [](PickUpsTest& t) {
         EXPECT_EQ(t.Model(), "princess");
         EXPECT_TRUE(t.pickUps().shieldActive);
         EXPECT_TRUE(t.pickUps().shieldVisual->activeSelf());
       }},
      {"Untagged", false, [](PickUpsTest& t) { EXPECT_EQ(t.Model(), "princess"); }},
  };
  for (const TagRow& row : rows) {
    SCOPED_TRACE(row.tag);
    // Touch and not Take, because the object must still exist when its active flag is read; it is
    // destroyed at the end of the row.
    engine::GameObject& item = Touch(row.tag);
    EXPECT_EQ(item.activeSelf(), !row.hidden);
    row.check(*this);
    runtime_->scene()->Destroy(item);
  }
}

// A pickup that the ride rules out, or whose effect already runs, stays active after the contact.
// A second magnet or booster differs: it changes nothing either, but is hidden.
TEST_F(PlayerPickUpsTest, IgnoredPickupsStayOnThePath) {
  Take("Unicorn");
  engine::GameObject& shield = Touch("Shield");  // riding the unicorn
  EXPECT_TRUE(shield.activeSelf());
  EXPECT_FALSE(pickUps().shieldVisual->activeSelf());
  Take("Sunglasses");
  engine::GameObject& sunglasses = Touch("Sunglasses");  // double coins already run
  EXPECT_TRUE(sunglasses.activeSelf());
  Take("boat_pickUp");
  // Counted after the first boat was taken, so that only an effect from the second one could
  // change the number.
  const auto stars = sink_.OfKind("effect").size();
  engine::GameObject& boat = Touch("boat_pickUp");  // on the boat
  EXPECT_TRUE(boat.activeSelf());
  EXPECT_EQ(sink_.OfKind("effect").size(), stars);  // no star burst either
}

TEST_F(PlayerPickUpsTest, SecondMagnetAndBoosterChangeNothingButAreTaken) {
  Take("Magnet");
  Take("Booster");
  Seconds(5.0);
  // A speed other than the 4 that a booster sets, so that a second booster setting it again would
  // show.
  PathManager::get->speed = 3.0f;
  EXPECT_FALSE(Touch("Booster").activeSelf());
  EXPECT_FALSE(Touch("Magnet").activeSelf());
  EXPECT_FLOAT_EQ(PathManager::get->speed, 3.0f);
  // This is a little over 10 s after the first contacts, but only a little over 5 s after the
  // second ones.
  Seconds(5.1);  // the first timers end; no second one extends them
  EXPECT_FALSE(pickUps().boostUp);
  EXPECT_FALSE(pickUps().Magnetpick);
}

struct ProtectionRow {
  const char* name;
  const char* pickup;  // taken before the obstacle; "" for none
  bool survives;
};

TEST_F(PlayerPickUpsTest, ShieldBoosterAndUnicornProtectAgainstObstaclesTheBoatDoesNot) {
  const ProtectionRow rows[] = {{"shield", "Shield", true},
                                {"booster", "Booster", true},
                                {"unicorn", "Unicorn", true},
                                {"boat", "boat_pickUp", false},
                                {"nothing", "", false}};
  for (const char* obstacle : {"hurdle", "Devil"}) {
    for (const ProtectionRow& row : rows) {
      SCOPED_TRACE(std::string(obstacle) + " with " + row.name);
      // Each of the ten pairs needs its own scene: protection taken in one row could still run in
      // the next, and a death leaves the time scale at 0.
      Fresh();
      if (*row.pickup != '\0') Take(row.pickup);
      Take(obstacle);
      EXPECT_EQ(Dead(), !row.survives);
      if (!row.survives) {
        EXPECT_FLOAT_EQ(timeScale(), 0.0f);
        EXPECT_EQ(pickUps().DeathImage->sprite, "death_hit");
      }
    }
  }
}

TEST_F(PlayerPickUpsTest, OnlyAHurdleHidesTheShieldVisualAndMagnetBar) {
  for (const char* obstacle : {"hurdle", "Devil"}) {
    Fresh();
    Take("Magnet");
    // Switched on by hand and not by a Shield pickup, which would also protect her and so change
    // what the obstacle does.
    pickUps().shieldVisual->SetActive(true);
    Take(obstacle);
    const bool hurdle = std::string(obstacle) == "hurdle";
    EXPECT_EQ(pickUps().shieldVisual->activeSelf(), !hurdle) << obstacle;
    EXPECT_EQ(pickUps().magnetBar->activeSelf(), !hurdle) << obstacle;
  }
}

TEST_F(PlayerPickUpsTest, MagnetAndDiamondMilestonesAtTwoFiveSevenAndTenOnly) {
  for (const std::string kind : {"Magnet", "RedDiamond"}) {
    // The diamond is touched under one name and logged under another, so the tag and the word in
    // the milestone text are kept apart.
    const std::string tag = kind == "Magnet" ? "Magnet" : "BigDiamond";
    for (int i = 1; i <= 12; ++i) Take(tag);
    // All twelve contacts are over before the log is searched. The text must match whole, as in
    // "_Player_PickUps: milestone 2Magnet", and a count of 1 also rules out a repeated line.
    for (int n = 1; n <= 12; ++n) {
      const bool milestone = n == 2 || n == 5 || n == 7 || n == 10;
      EXPECT_EQ(LogCount("_Player_PickUps: milestone " + std::to_string(n) + kind),
                milestone ? 1 : 0)
          << n << kind;
    }
  }
  gm().player->SetActive(false);  // shown again, as after a revive: the count restarts
  gm().player->SetActive(true);
  Take("Magnet");
  Take("Magnet");
  // One line comes from the first round and one from the count that began again when she was
  // shown.
  EXPECT_EQ(LogCount("_Player_PickUps: milestone 2Magnet"), 2);
}

TEST_F(PlayerPickUpsTest, DeathPictureIsTheFirstForAHitAndAnotherForOtherDeaths) {
  Take("hurdle");
  EXPECT_EQ(pickUps().DeathImage->sprite, pickUps().deathSprites.front());
  // The flag is down again after the hit, so the deaths below, which come without a contact, do
  // not get the picture of a hit.
  EXPECT_FALSE(pickUps().deathByHit);
  // The picture may differ from one death to the next, so a single pass would prove little; twenty
  // must all give a listed picture other than the first.
  for (int i = 0; i < 20; ++i) {
    gm().player->SetActive(true);
    gm().GameOver();  // hidden by the run manager, as after the water
    const std::string& sprite = pickUps().DeathImage->sprite;
    EXPECT_NE(sprite, pickUps().deathSprites.front());
    EXPECT_NE(std::find(pickUps().deathSprites.begin(), pickUps().deathSprites.end(), sprite),
              pickUps().deathSprites.end());
  }
}

// The second unicorn, taken at 5 s, does not move the end: she still rides up to about 9 s and is
// on foot just after 10 s, where a ride counted from the second contact would last until about 15
// s.
TEST_F(PlayerPickUpsTest, UnicornEndsAtTheFirstScheduledEnd) {
  Take("Unicorn");
  Seconds(5.0);
  Take("Unicorn");
  for (int i = 0; i < 60 * 4; ++i) {
    Frames(1);
    EXPECT_TRUE(PlayerMovement::instance->isUnicornActive);
  }
  Seconds(1.1);  // 10 s after the first
  EXPECT_EQ(Model(), "princess");
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_FALSE(PlayerMovement::instance->isUnicornActive);
}

TEST_F(PlayerPickUpsTest, UnicornEndLeavesTheBoatShown) {
  Take("Unicorn");
  Take("boat_pickUp");
  // By now the unicorn's time is over while she is on the boat; its end must not bring the
  // princess back in the boat's place.
  Seconds(10.1);
  EXPECT_EQ(Model(), "boat");
  EXPECT_FALSE(pickUps()._girlPlayer->activeSelf());
}

// A game over mid-ride switched off the ride's volume; the next ride switches it on again.
TEST_F(PlayerPickUpsTest, ARideAfterAGameOverMidRideStillFeelsPickups) {
  Take("Unicorn");
  gm().GameOver();
  gm().RestartCallBackAfterLoading();
  // The restarted run has a countdown too, and this wait takes it past the end, as the fixture
  // does for the first run.
  Seconds(4.1);
  Take("Unicorn");
  // Read just before the coin, so that the check holds whatever the restart did to the count.
  const int coins = score()._Coins;
  EXPECT_FALSE(Touch("coin").activeSelf());
  EXPECT_EQ(score()._Coins, coins + 1);
}

}  // namespace
}  // namespace game
