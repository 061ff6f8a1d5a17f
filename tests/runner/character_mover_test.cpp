/*
 * Tests the mover alone, in a small scene with a floor and one body, without the game scene. SetUp
 * builds the scene and hands it to the runtime, and the tests then step fixed 60-Hz frames and
 * read the body's position. The mover works out its velocity anew each frame, which is why neither
 * falling speed nor a jump's speed lasts.
 */
#include "runner/character_mover.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"

namespace game {
namespace {

// The character-controller mover on a body above a floor.
class CharacterMoverTest : public ::testing::Test {
 protected:
  static constexpr float kStartHeight = 2.0f;
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    runtime_ = std::make_unique<engine::Runtime>(5);
    auto scene = std::make_unique<engine::Scene>("mover");
    engine::GameObject& floor = scene->CreateObject("Floor");
    auto& box = floor.AddComponent<engine::BoxCollider>();
    // Centre -0.5 and height 1 put the floor's top at y = 0, the height at which a landed body is
    // expected.
    box.center = {0.0f, -0.5f, 0.0f};
    box.size = {20.0f, 1.0f, 20.0f};
    engine::GameObject& body = scene->CreateObject("Mover");
    body.transform().SetPosition({0.0f, kStartHeight, 0.0f});
    body.AddComponent<engine::CharacterController>();
    // The jump test reads the "Jump" parameter back, so the controller must declare it; one state
    // without a clip is enough.
    auto controller = std::make_shared<engine::AnimatorController>();
    using Type = engine::AnimatorParameter::Type;
    controller->parameters = {{"Jump", Type::kBool}, {"Slide", Type::kBool}};
    controller->states = {{"Run", nullptr}};
    controller->defaultState = "Run";
    body.AddComponent<engine::Animator>().controller = controller;
    mover_ = &body.AddComponent<_PlayerMovement>();
    runtime_->LoadScene(std::move(scene));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame(1.0 / 60.0);
  }
  glm::vec3 Position() const { return mover_->transform().position(); }

  std::unique_ptr<engine::Runtime> runtime_;
  // Not owned: the component belongs to the scene, which the runtime holds after LoadScene.
  _PlayerMovement* mover_ = nullptr;
};

TEST_F(CharacterMoverTest, TiltMovesSidewaysAtHalfTheRawReadingAndGravityNeverBuildsUp) {
  runtime_->input().SetAcceleration({0.8f, 0.0f, -0.6f});
  // 120 frames are 2 s, so 0.4 units a second give the 0.8 expected in x.
  Frames(120);
  // Raw x of 0.8, not scaled to unit length: 0.4 units a second.
  EXPECT_NEAR(Position().x, 0.8f, 0.02f);
  // The velocity is rebuilt every frame, so each frame falls gravity x dt x dt, no more.
  const float fall = 120 * mover_->gravity * kFrame * kFrame;
  // If speed built up, the fall would be 1 + 2 + ... + 120 = 7260 such steps instead of 120.
  EXPECT_NEAR(Position().y, kStartHeight - fall, 1e-3f);
  Frames(600);
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  EXPECT_TRUE(mover_->controller->isGrounded());
}

TEST_F(CharacterMoverTest, JumpSpeedIsRebuiltAwayBeforeItMovesAnything) {
  Frames(720);  // on the floor
  mover_->Reset();
  mover_->Jump();
  EXPECT_FLOAT_EQ(mover_->moveDirection.y, 1000.0f);
  EXPECT_TRUE(mover_->animator->GetBool("Jump"));
  // The upward 1000 is replaced during this frame before the body moves, so the height stays at 0
  // although the animator flag was set.
  Frames(1);
  EXPECT_NEAR(Position().y, 0.0f, 1e-3f);
  Frames(12);
  EXPECT_FALSE(mover_->animator->GetBool("Jump"));
}

TEST_F(CharacterMoverTest, SpeedValues) {
  mover_->Reset();
  EXPECT_FLOAT_EQ(mover_->forwardSpeed, 40.0f);
  EXPECT_FLOAT_EQ(mover_->jumpSpeed, 1000.0f);
  mover_->SpeedUp();
  EXPECT_FLOAT_EQ(mover_->forwardSpeed, 35.0f);
  mover_->NormalSpeed();
  EXPECT_FLOAT_EQ(mover_->forwardSpeed, 17.5f);
  // The increase depends on the frame time, so one frame must have run: 17.5 / 50 is 0.35 a
  // second, about 0.0058 for 1/60 s.
  Frames(1);
  mover_->InceaseSpeedWithTime();
  EXPECT_NEAR(mover_->forwardSpeed, 17.5f + 17.5f / 50.0f / 60.0f, 1e-5f);
  mover_->SpeedUp();
  mover_->InceaseSpeedWithTime();  // above 25: no increase
  EXPECT_FLOAT_EQ(mover_->forwardSpeed, 35.0f);
}

}  // namespace
}  // namespace game
