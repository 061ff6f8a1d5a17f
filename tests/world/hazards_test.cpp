// The water, the fire-and-coin spawner, the gem pull, the day light and the droppers.
#include <gtest/gtest.h>

#include "pickups/pickups_fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "run/player_save_me.h"
#include "support/engine_fixture.h"
#include "world/death_trigger.h"
#include "world/gem_rotate_script.h"
#include "world/light_cycle.h"
#include "world/object_droping.h"
#include "world/object_handler.h"
#include "world/object_scripts.h"

namespace game {
namespace {

using testing::PickUpsTest;

// Also serves the roll, gem and dropper tests further down, which need the game scene with its
// manager, path and runner rather than a bare engine scene.
class WaterTest : public PickUpsTest {
 protected:
  // Water under her feet, as a chunk's water section is when she reaches it.
  void Water() {
    // The 8-unit box is centred on her z of -15, so it reaches from -19 to -11 and overlaps her at
    // once. The two frames at the end let the contact be found and handled before the caller
    // checks anything.
    engine::GameObject& water = runtime_->scene()->CreateObject("Water");
    water.SetTag("Water");
    auto& volume = water.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {8.0f, 0.8f, 8.0f};
    water.transform().SetPosition({0.0f, 0.0f, -15.0f});
    water.AddComponent<DeathTrigger>();
    Frames(2);
  }
  bool Offered() { return PlayerSaveMe::instance->_SaveMePanel->activeSelf(); }
};

TEST_F(WaterTest, AnUnprotectedRunnerFallsInWithTheSplashAndIsOfferedTheRevive) {
  Seconds(2.1);
  // Taken just before the water appears, so sounds from the first 2.1 seconds are not counted.
  const std::size_t mark = sink_.records.size();
  Water();
  EXPECT_TRUE(Offered());
  EXPECT_EQ(timeScale(), 0.0f);
  int splash = 0;
  for (const auto& r : sink_.OfKind("sound", mark))
    splash += r["clip"] == "_WaterFall" || r["clip"] == "_FallScreaming";
  EXPECT_EQ(splash, 2);
  EXPECT_TRUE(gm().player->GetComponent<engine::Rigidbody>()->useGravity);
}

TEST_F(WaterTest, AShieldABoosterOrTheBoatCarriesHerOver) {
  const char* rows[] = {"Shield", "Booster", "boat_pickUp", "Unicorn"};
  for (const char* tag : rows) {
    SCOPED_TRACE(tag);
    // Each row starts afresh, so the protection taken for one tag cannot be what carries her over
    // in the next. The pickup must come before Water(), because the contact is already decided
    // inside that call.
    Fresh();
    Seconds(2.1);
    Take(tag);
    Water();
    EXPECT_FALSE(Offered());
    EXPECT_EQ(timeScale(), 1.0f);
  }
}

TEST_F(WaterTest, AfterTheRunIsOverTheWaterDoesNothing) {
  Seconds(2.1);
  // Set before the water exists, so the very first contact already finds the run over.
  gm().isPlayerDead = true;
  Water();
  EXPECT_FALSE(Offered());
}

// The spawner on its own: its throws are placed and shown, and go nowhere without a path.
class SpawnerTest : public meadow_test::EngineFixture {
 protected:
  // The fields are filled in right after the component is added and before any frame runs, because
  // the first frame builds objectList from the templates and makes the first throw. minRange and
  // maxRange bound the z of a throw; every is the time in seconds between throws.
  ObjectHandler& Spawner(std::vector<std::string> tags, float every = 1.0f) {
    auto& spawner = scene().CreateObject("ObjectHandler").AddComponent<ObjectHandler>();
    for (const std::string& tag : tags) {
      engine::ObjectTemplate t;
      t.name = "Thrown" + tag;
      t.tag = tag;
      t.build = [](engine::GameObject& o) { o.AddComponent<ObjectScripts>(); };
      spawner.objectsToSpwn.push_back(engine::MakeTemplate(std::move(t)));
    }
    spawner.spwningTime = every;
    spawner.minRange = 50.0f;
    spawner.maxRange = 60.0f;
    return spawner;
  }
  static int ShownCount(const ObjectHandler& s) {
    int n = 0;
    for (auto* o : s.objectList) n += o->activeSelf();
    return n;
  }
};

// A draw avoids nextIndex, which starts at 0 and afterwards holds the pick's successor. With two
// entries the first pick must be 1, its successor is (1 + 1) % 2 = 0, and so 0 is avoided again on
// every later throw.
TEST_F(SpawnerTest, WithTwoTemplatesOnlyEntryOneIsEverThrown) {
  ObjectHandler& spawner = Spawner({"Fire", "coin"});
  for (int throwN = 0; throwN < 8; ++throwN) {
    Tick(1.0);
    EXPECT_FALSE(spawner.objectList[0]->activeSelf());
    EXPECT_TRUE(spawner.objectList[1]->activeSelf());
  }
}

TEST_F(SpawnerTest, EachThrowIsPlacedByItsTagAndNeverTheEntryAfterThePreviousOne) {
  // The 100-second interval keeps timed throws out of the way: after the first frame, only the
  // direct ObjectPosition() calls throw.
  ObjectHandler& spawner = Spawner({"Fire", "LFire", "RFire", "coin", "Other"}, 100.0f);
  Frames(1);  // the objects are made and the first throw, which avoids entry 0, is done
  EXPECT_FALSE(spawner.objectList[0]->activeSelf());
  EXPECT_EQ(ShownCount(spawner), 1);
  for (int throwN = 0; throwN < 40; ++throwN) {
    // Read before the throw, which overwrites it.
    const int avoided = spawner.nextIndex;
    spawner.ObjectPosition();
    // Adding 4 modulo 5 steps back by one without going negative: a nextIndex of 3 gives pick 2,
    // and 0 gives pick 4.
    const int pick = (spawner.nextIndex + 4) % 5;  // nextIndex is the pick's successor
    EXPECT_NE(pick, avoided);
    const engine::GameObject& object = *spawner.objectList[static_cast<std::size_t>(pick)];
    EXPECT_TRUE(object.activeSelf());
    const glm::vec3 p = object.transform().position();
    EXPECT_GE(p.z, 50.0f);
    EXPECT_LE(p.z, 60.0f);
    const std::string& tag = object.tag();
    // The three fires have fixed places across the path, while coins and other tags get a random x
    // within 2 units of the middle and differ in height.
    if (tag == "Fire") {
      EXPECT_EQ(glm::vec2(p.x, p.y), glm::vec2(0.0f, 0.0f));
    }
    if (tag == "LFire") {
      EXPECT_EQ(glm::vec2(p.x, p.y), glm::vec2(-1.5f, 0.0f));
    }
    if (tag == "RFire") {
      EXPECT_EQ(glm::vec2(p.x, p.y), glm::vec2(1.5f, 0.0f));
    }
    if (tag == "coin") {
      EXPECT_FLOAT_EQ(p.y, 0.7f);
    }
    if (tag == "Other") {
      EXPECT_FLOAT_EQ(p.y, 2.0f);
    }
    if (tag == "coin" || tag == "Other") {
      EXPECT_LE(std::abs(p.x), 2.0f);
    }
  }
}

// Fewer than two templates can never end the draw: one is thrown every time, none throws
// nothing; each says so once in the log and the game goes on.
TEST_F(SpawnerTest, FewerThanTwoTemplatesNeitherHangNorThrowTheImpossibleDraw) {
  // With one template, entry 0 is both the only candidate and the one to avoid, since its
  // successor is (0 + 1) % 1 = 0.
  ObjectHandler& one = Spawner({"Fire"});
  Tick(3.5);
  EXPECT_TRUE(one.objectList[0]->activeSelf());
  scene().Destroy(one.gameObject());
  ObjectHandler& none = Spawner({});
  Tick(3.5);
  EXPECT_TRUE(none.objectList.empty());
  // Each spawner ran for 3.5 seconds at one throw a second, so a total of 2 also shows that the
  // warning is not repeated with every throw.
  int warnings = 0;
  for (const std::string& text : sink.LogTexts()) warnings += text.rfind("ObjectHandler:", 0) == 0;
  EXPECT_EQ(warnings, 2);
}

TEST_F(SpawnerTest, ABoundaryHidesAThrowUntilItIsThrownAgain) {
  // The first throw avoids entry 0, so the coin is the one shown. Two seconds between throws leave
  // room for the wall to hide it before the next.
  ObjectHandler& spawner = Spawner({"Fire", "coin"}, 2.0f);
  Frames(1);
  engine::GameObject& coin = *spawner.objectList[1];
  coin.AddComponent<engine::BoxCollider>().isTrigger = true;
  coin.AddComponent<engine::Rigidbody>().isKinematic = true;
  engine::GameObject& wall = scene().CreateObject("Boundary");
  wall.SetTag("Boundary");
  wall.AddComponent<engine::BoxCollider>().size = {1.0f, 10.0f, 400.0f};
  wall.transform().SetPosition(coin.transform().position());
  Frames(3);
  EXPECT_FALSE(coin.activeSelf());
  // The wall is 400 units long and still spans the whole 50 to 60 throw range in z, so it has to
  // be moved aside in x, beyond the 2 units a coin can reach.
  wall.transform().SetPosition({50.0f, 0.0f, 0.0f});  // out of the way of the next throw
  Tick(2.0);
  EXPECT_TRUE(coin.activeSelf());
}

// Thrown objects roll along world +x at the path speed times their factor.
TEST_F(WaterTest, AThrowRollsAlongWorldXWithThePathSpeed) {
  engine::GameObject& ball = runtime_->scene()->CreateObject("LavaBall");
  ball.AddComponent<ObjectScripts>();
  ball.transform().SetPosition({0.0f, 0.0f, 60.0f});
  // At speed 2 the expected 16 units a second mean a factor of 8, hence 8 units in half a second.
  path().speed = 2.0f;
  Seconds(0.5);
  EXPECT_NEAR(ball.transform().position().x, 8.0f, 0.4f);  // 16 units a second
  EXPECT_FLOAT_EQ(ball.transform().position().z, 60.0f);
}

TEST_F(WaterTest, UnderTheMagnetAGemWithinTwentyUnitsFliesToThePointAndNoFurther) {
  const glm::vec3 point = gm()._CoinPickup->position();
  engine::GameObject& near = runtime_->scene()->CreateObject("Gem");
  near.AddComponent<GemRotateScript>();
  near.transform().SetPosition(point + glm::vec3(0.0f, 0.0f, 10.0f));
  engine::GameObject& far = runtime_->scene()->CreateObject("Gem");
  far.AddComponent<GemRotateScript>();
  far.transform().SetPosition(point + glm::vec3(0.0f, 0.0f, 20.5f));
  Frames(6);
  EXPECT_FLOAT_EQ(near.transform().position().z, point.z + 10.0f);  // no magnet: spin only
  gm().Magnetpick = true;
  // 0.2 seconds at 25 units a second cover 5 of the 10 units. The next half second would allow
  // 12.5 more, so ending on the point shows that the pull stops there instead of overshooting.
  Seconds(0.2);
  EXPECT_NEAR(near.transform().position().z, point.z + 5.0f, 0.5f);  // 25 units a second
  Seconds(0.5);
  EXPECT_NEAR(glm::distance(near.transform().position(), point), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(far.transform().position().z, point.z + 20.5f);
  EXPECT_NE(near.transform().localRotation(), glm::quat(1, 0, 0, 0));  // it spins
}

class LightCycleTest : public meadow_test::EngineFixture {};

TEST_F(LightCycleTest, TheIntensityStepsBetweenItsBoundsFromTenSecondsOn) {
  engine::GameObject& sun = scene().CreateObject("DayLight");
  auto& light = sun.AddComponent<engine::Light>();
  auto& cycle = sun.AddComponent<LightCycle>();
  // Steps of 0.1 down from 1.0 pass 0.6 and then 0.5, so a bound of 0.55 lies midway and float
  // rounding cannot decide which step crosses it.
  cycle.minIntensity = 0.55f;
  Tick(9.9);
  EXPECT_FLOAT_EQ(light.intensity, 1.0f);
  Tick(0.2);
  EXPECT_FLOAT_EQ(light.intensity, 0.9f);  // at the top, the first step turns it down
  float low = 1.0f, high = 0.0f;
  for (int step = 0; step < 40; ++step) {
    Tick(2.0);
    low = std::min(low, light.intensity);
    high = std::max(high, light.intensity);
  }
  // Past a bound by less than a step at most, then back.
  EXPECT_LE(low, 0.55f);
  EXPECT_GT(low, 0.45f);
  // The small tolerance absorbs rounding from repeated steps. If the climb ends a hair under 1.0,
  // one more step follows and lands just under 1.1.
  EXPECT_GE(high, 1.0f - 1e-4f);
  EXPECT_LT(high, 1.1f);
}

TEST_F(LightCycleTest, WithoutALightItSaysSoAndDoesNothing) {
  auto& cycle = scene().CreateObject("DayLight").AddComponent<LightCycle>();
  // Runs past the ten-second mark at which the steps would otherwise begin.
  Tick(13.0);
  EXPECT_TRUE(sink.Logged({"light not found"}));
  EXPECT_FALSE(cycle.IsInvoking("ManageLight"));
}

TEST_F(WaterTest, ADropperFallsAsSheTouchesItAndEveryContactResetsItFourSecondsLater) {
  engine::GameObject& dropper = runtime_->scene()->CreateObject("Dropper");
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters = {{"Yes", engine::AnimatorParameter::Type::kBool}};
  auto& animator = dropper.AddComponent<engine::Animator>();
  animator.controller = controller;
  // The touched volume is a child, while the Animator whose flag changes sits on its parent.
  engine::GameObject& volume = runtime_->scene()->CreateObject("DropVolume", &dropper);
  volume.AddComponent<engine::BoxCollider>().isTrigger = true;
  volume.AddComponent<Object_Droping>();
  volume.transform().SetPosition({0.0f, 0.5f, -15.0f});
  Frames(2);
  EXPECT_TRUE(animator.GetBool("Yes"));
  // The contacts come at about 0 and 2 seconds, so the resets are due at about 4 and 6. The checks
  // at roughly 4.1 and 6.1 show that the second contact does not postpone the first reset, and
  // that hiding the volume does not cancel it.
  Seconds(2.0);
  volume.SetActive(false);  // she leaves it and touches it again
  volume.SetActive(true);
  Frames(2);
  Seconds(2.1);
  EXPECT_FALSE(animator.GetBool("Yes"));  // the first reset, 4 s after the first contact
  Seconds(2.0);
  EXPECT_FALSE(animator.GetBool("Yes"));  // and the second
}

}  // namespace
}  // namespace game
