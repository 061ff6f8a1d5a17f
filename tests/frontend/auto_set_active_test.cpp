/*
 * Checks the self-hiding of AutoSetActive on a bare object, stepping the clock to either side of
 * its one-second delay.
 */
#include "frontend/auto_set_active.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

using AutoSetActiveTest = meadow_test::EngineFixture;

TEST_F(AutoSetActiveTest, HidesItsObjectOneSecondAfterItFirstStartsAndOnlyThen) {
  engine::GameObject& banner = scene().CreateObject("banner");
  banner.AddComponent<game::AutoSetActive>();
  Tick(0.9);
  EXPECT_TRUE(banner.activeSelf());
  Tick(0.2);
  EXPECT_FALSE(banner.activeSelf());
  // Shown again later, it stays: the delayed call came from its first frame only.
  banner.SetActive(true);
  // Twice the delay, so a call scheduled by the second showing would have fired by now.
  Tick(2.0);
  EXPECT_TRUE(banner.activeSelf());
}

TEST_F(AutoSetActiveTest, CountsScaledTimeSoAPauseHoldsItOpen) {
  engine::GameObject& banner = scene().CreateObject("banner");
  banner.AddComponent<game::AutoSetActive>();
  // Lets the first frame schedule the call before the clock stops.
  Frames(1);
  time().SetTimeScale(0.0f);
  Tick(3.0);
  EXPECT_TRUE(banner.activeSelf());
  time().SetTimeScale(1.0f);
  Tick(1.1);
  EXPECT_FALSE(banner.activeSelf());
}

}  // namespace
