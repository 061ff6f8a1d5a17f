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
  };
  for (const Case& c : cases) {
    RenderScaleControl control(kBudget);
    EXPECT_FLOAT_EQ(Play(control, c.frames), c.want) << c.name;
  }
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
