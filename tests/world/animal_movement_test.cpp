#include "world/animal_movement.h"

#include <gtest/gtest.h>

#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

// A herd of its own in the menu's scene: an anchor (the group's parent) at some z, a group with
// the herd sound, one animal with its clips. The run shows the runner it measures to.
class AnimalMovementTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartRun();
    gm().ColliderReset(true);
    gm().deersRun = false;  // the scene's own herds may have raised it
  }

  AnimalMovement& AddAnimal(float anchorZ, bool callSound = true) {
    engine::Scene& scene = *runtime_->scene();
    engine::GameObject& anchor = scene.CreateObject("TestAnchor");
    anchor.transform().SetPosition({20.0f, 0.0f, anchorZ});
    engine::GameObject& group = scene.CreateObject("TestHerd", &anchor);
    auto& sound = group.AddComponent<engine::AudioSource>();
    sound.traceName = "testHerdSound";
    sound.clip = engine::MakeClip("herd", 1.0f);
    sound.loop = true;
    engine::GameObject& animal = scene.CreateObject("TestDeer", &group);
    animal.transform().SetLocalPosition({0.5f, 0.0f, -20.0f});
    auto& clips = animal.AddComponent<engine::ClipPlayer>();
    clips.clips = {
        std::make_shared<engine::AnimationClip>(engine::AnimationClip{"run", 0.4f, true, {}}),
        std::make_shared<engine::AnimationClip>(engine::AnimationClip{"getHit", 0.6f, false, {}})};
    auto& movement = animal.AddComponent<AnimalMovement>();
    movement.finalPos = {9.0f, 0.0f, 30.0f};
    movement.time = 2.0f;
    movement.callSound = callSound;
    return movement;
  }
  int HerdSounds(const std::string& op) {
    int n = 0;
    for (const auto& r : sink_.OfKind("sound"))
      n += r.value("source", "") == "testHerdSound" && r.value("op", "") == op;
    return n;
  }
};

TEST_F(AnimalMovementTest, TheAlarmIsRaisedWithinFortyUnitsOfTheGroupsParent) {
  AnimalMovement& far = AddAnimal(-56.0f);  // 41 units behind her
  Frames(2);
  EXPECT_FALSE(gm().deersRun);
  EXPECT_TRUE(far.callGameManager);
  far.transform().parent()->parent()->SetPosition({20.0f, 0.0f, -55.0f});  // 40 units
  Frames(1);
  EXPECT_TRUE(gm().deersRun);
  EXPECT_FALSE(far.callGameManager);
  EXPECT_EQ(HerdSounds("stop"), 0);
  EXPECT_EQ(sink_.Count("sound", "source", "testHerdSound"), 1);  // it starts
  Seconds(5.1);
  EXPECT_EQ(HerdSounds("stop"), 1);
}

// A herd made while she still waits hidden in the menu (the path is built before the first run
// shows her) must still see her come near once the run shows her.
class HerdMadeInTheMenuTest : public AnimalMovementTest {
 protected:
  void SetUp() override { GameSceneTest::SetUp(); }
};

TEST_F(HerdMadeInTheMenuTest, FindsTheRunnerOnceARunShowsHerAndRaisesTheAlarm) {
  AnimalMovement& herd = AddAnimal(-30.0f);  // 15 units behind where she runs
  Frames(2);
  ASSERT_FALSE(gm().player->activeInHierarchy());
  EXPECT_EQ(herd.player, nullptr);
  EXPECT_TRUE(herd.callGameManager);
  StartRun();
  ASSERT_TRUE(gm().player->activeInHierarchy());
  EXPECT_NE(herd.player, nullptr);
  EXPECT_FALSE(herd.callGameManager);
  EXPECT_TRUE(gm().deersRun);
}

TEST_F(AnimalMovementTest, ItsFirstFrameGivesARandomSizeAndARunClipWithinThreeAndAHalfSeconds) {
  AnimalMovement& animal = AddAnimal(-100.0f);
  Frames(1);
  const glm::vec3 s = animal.transform().localScale();
  EXPECT_GE(s.x, 1.5f);
  EXPECT_LE(s.x, 3.0f);
  EXPECT_EQ(s.x, s.y);
  EXPECT_EQ(s.x, s.z);
  EXPECT_FLOAT_EQ(animal.finalPos.x, 0.5f);  // its own x
  EXPECT_EQ(animal.anim->current(), "");
  Seconds(3.5);
  EXPECT_EQ(animal.anim->current(), "run");
}

// The request renewed every frame replaces the one before: one move runs, at 25 units a
// second, to the end; then it jumps back to the lap start and runs again.
TEST_F(AnimalMovementTest, OnceAHerdRunsEveryFrameRenewsTheMoveAtTwentyFiveUnitsASecond) {
  AnimalMovement& animal = AddAnimal(-100.0f, false);
  Frames(1);
  gm().deersRun = true;
  Frames(1);
  const float z0 = animal.transform().localPosition().z;
  Seconds(1.0);
  EXPECT_NEAR(animal.transform().localPosition().z - z0, 25.0f, 0.5f);
  auto* requests = animal.gameObject().GetComponent<engine::TweenRequests>();
  ASSERT_NE(requests, nullptr);
  EXPECT_EQ(requests->count(), 1u);
  EXPECT_EQ(animal.hash.name, "AnimalMove");
  EXPECT_EQ(animal.hash.oncomplete, "FirstEnd");
  Seconds(1.2);  // past the end at z = 30: back to the lap start and on again
  const float z = animal.transform().localPosition().z;
  EXPECT_GT(z, AnimalMovement::kLapStart);
  EXPECT_LT(z, 0.0f);
  EXPECT_FLOAT_EQ(animal.transform().localPosition().x, 0.5f);  // finalPos.x is its own x
}

TEST_F(AnimalMovementTest, ThePrincessTouchingAnAnimalMakesItRearThenRunAgain) {
  AnimalMovement& animal = AddAnimal(-100.0f, false);
  Seconds(3.6);
  auto& volume = animal.gameObject().AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  engine::GameObject& princess = runtime_->scene()->CreateObject("Princess");
  princess.AddComponent<engine::BoxCollider>().isTrigger = true;
  princess.AddComponent<engine::Rigidbody>().isKinematic = true;
  princess.transform().SetPosition(animal.transform().position());
  Frames(2);
  EXPECT_EQ(animal.anim->current(), "getHit");
  Seconds(0.9);
  EXPECT_EQ(animal.anim->current(), "run");
}

TEST_F(AnimalMovementTest, SomethingElseTouchingItChangesNothing) {
  AnimalMovement& animal = AddAnimal(-100.0f, false);
  Seconds(3.6);
  animal.gameObject().AddComponent<engine::BoxCollider>().isTrigger = true;
  engine::GameObject& other = runtime_->scene()->CreateObject("Princes");
  other.AddComponent<engine::BoxCollider>().isTrigger = true;
  other.AddComponent<engine::Rigidbody>().isKinematic = true;
  other.transform().SetPosition(animal.transform().position());
  Frames(2);
  EXPECT_EQ(animal.anim->current(), "run");
}

}  // namespace
}  // namespace game
