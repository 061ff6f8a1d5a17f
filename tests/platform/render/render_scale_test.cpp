#include "platform/render/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::RenderScaleControl;

constexpr double kBudget = 16.7;
constexpr int kWindow = RenderScaleControl::kWindow;

// A stretch of frames that all cost the same.
struct Stretch {
  int frames;
  double ms;
};

float Play(RenderScaleControl& control, const std::vector<Stretch>& stretches) {
  for (const Stretch& s : stretches)
    for (int i = 0; i < s.frames; ++i) control.Update(s.ms);
  return control.scale();
}

TEST(RenderScaleControlTest, FollowsTheFramesWithHysteresis) {
  struct Case {
    const char* name;
    std::vector<Stretch> frames;
    float want;
  };
  const Case cases[] = {
      {"frames within the budget stay at full size", {{10 * kWindow, 15.0}}, 1.0f},
      {"a window over the budget steps down once", {{kWindow, 20.0}}, 0.875f},
      {"part of a window over the budget waits for its end", {{kWindow - 1, 40.0}}, 1.0f},
      {"a few slow frames in a window do not count", {{kWindow - 2, 10.0}, {2, 80.0}}, 1.0f},
      {"slow frames go on down to half size and no further", {{20 * kWindow, 60.0}}, 0.5f},
      {"one roomy window does not step back up", {{kWindow, 20.0}, {kWindow, 5.0}}, 0.875f},
      {"two roomy windows step back up", {{kWindow, 20.0}, {2 * kWindow, 5.0}}, 1.0f},
      {"a bad window between roomy ones starts the count again",
       {{2 * kWindow, 20.0}, {kWindow, 5.0}, {kWindow, 20.0}, {kWindow, 5.0}},
       0.625f},
      // At 0.75 the step to 0.875 would draw a third more pixels: 14 ms has not the room for it,
      // and is within the budget, so the scale holds instead of swinging.
      {"a cost between the two thresholds holds",
       {{2 * kWindow, 20.0}, {20 * kWindow, 14.0}},
       0.75f},
      // Down to 0.75, up to 0.875 after two roomy windows, and at once back down: the frames
      // at 0.875 cost more than they seemed to have room for.
      {"a step up taken back at once makes the next one wait twice as long",
       {{2 * kWindow, 20.0}, {2 * kWindow, 5.0}, {kWindow, 20.0}, {3 * kWindow, 5.0}},
       0.75f},
      {"the longer wait steps up once it is over",
       {{2 * kWindow, 20.0}, {2 * kWindow, 5.0}, {kWindow, 20.0}, {4 * kWindow, 5.0}},
       0.875f},
      {"a second quick fall doubles the wait again",
       {{2 * kWindow, 20.0},
        {2 * kWindow, 5.0},
        {kWindow, 20.0},
        {4 * kWindow, 5.0},
        {kWindow, 20.0},
        {7 * kWindow, 5.0}},
       0.75f},
      {"a slow window long after a step up does not lengthen the wait",
       {{2 * kWindow, 20.0},
        {2 * kWindow, 5.0},
        {3 * kWindow, 14.0},
        {kWindow, 20.0},
        {2 * kWindow, 5.0}},
       0.875f},
      // 14 ms is within the budget at 0.875 but has no room for 1: the step up holds.
      {"a step up that holds brings the wait back to two windows",
       {{2 * kWindow, 20.0},
        {2 * kWindow, 5.0},
        {kWindow, 20.0},
        {4 * kWindow, 5.0},
        {RenderScaleControl::kSettled * kWindow, 14.0},
        {kWindow, 20.0},
        {2 * kWindow, 5.0}},
       0.875f},
  };
  for (const Case& c : cases) {
    RenderScaleControl control(kBudget);
    EXPECT_FLOAT_EQ(Play(control, c.frames), c.want) << c.name;
  }
}

// However often a step up falls back at once, the wait for the next one stops growing: it
// doubles from two roomy windows up to the ceiling.
TEST(RenderScaleControlTest, TheWaitAfterQuickFallsHasACeiling) {
  RenderScaleControl control(kBudget);
  Play(control, {{2 * kWindow, 20.0}});
  ASSERT_FLOAT_EQ(control.scale(), 0.75f);
  std::vector<int> waits;
  for (int falls = 0; falls < 7; ++falls) {
    int windows = 0;
    while (control.scale() == 0.75f && windows < 100) {
      Play(control, {{kWindow, 5.0}});
      ++windows;
    }
    waits.push_back(windows);
    Play(control, {{kWindow, 20.0}});
    ASSERT_FLOAT_EQ(control.scale(), 0.75f);
  }
  const int ceiling = RenderScaleControl::kMaxWaits;
  EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, ceiling, ceiling, ceiling}));
}

TEST(RenderScaleControlTest, AFixedScaleNeverChanges) {
  struct Case {
    float fixed;
    float want;
  };
  for (const Case& c : {Case{0.75f, 0.75f}, Case{1.0f, 1.0f}, Case{0.2f, 0.5f}, Case{3.0f, 1.0f}}) {
    RenderScaleControl control(kBudget, c.fixed);
    EXPECT_FLOAT_EQ(Play(control, {{10 * kWindow, 60.0}}), c.want) << c.fixed << " when slow";
    EXPECT_FLOAT_EQ(Play(control, {{10 * kWindow, 1.0}}), c.want) << c.fixed << " when quick";
  }
}

}  // namespace
