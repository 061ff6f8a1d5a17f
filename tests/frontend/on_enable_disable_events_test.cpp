/*
 * Checks that a component runs one list of calls when its object is shown and another when it is
 * hidden, by having a recorder on a separate object log the calls that reach it.
 */
#include "frontend/on_enable_disable_events.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/auto_scroll_view.h"
#include "support/hook_recorder.h"

namespace {

using meadow_test::HookLog;

// The log outlives the runtime, whose teardown still reaches the recorder's hooks.
struct WithLog {
  HookLog log;
};

class OnEnableDisableEventsTest : public WithLog, public meadow_test::EngineFixture {
 protected:
  OnEnableDisableEventsTest() {
    scene().CreateObject("target").AddComponent<meadow_test::HookRecorder>(log, "target");
    // Drops whatever the recorder logged while it was being created, so a test can compare the
    // whole log with its own calls.
    log.clear();
  }
};

TEST_F(OnEnableDisableEventsTest, RunsEachListInOrderWhenShownAndWhenHidden) {
  engine::GameObject& panel = scene().CreateObject("panel");
  // Hidden before the component is added, so that SetActive(true) is a real change and finds both
  // lists already filled.
  panel.SetActive(false);
  auto& events = panel.AddComponent<game::OnEnable_Disable_Events>();
  events.onEnable = {{"HookRecorder", "Ping", {}}};
  events.onDisable = {{"HookRecorder", "Ping", {}}, {"HookRecorder", "Ping", {}}};
  panel.SetActive(true);
  EXPECT_EQ(log, (HookLog{"target.Ping"}));
  panel.SetActive(false);
  EXPECT_EQ(log, (HookLog{"target.Ping", "target.Ping", "target.Ping"}));
}

TEST_F(OnEnableDisableEventsTest, EmptyListsAndAScrollRangeChangeNothing) {
  engine::GameObject& panel = scene().CreateObject("panel");
  panel.AddComponent<game::OnEnable_Disable_Events>();
  auto& scroll = panel.AddComponent<game::AutoScrollView>();
  panel.SetActive(false);
  panel.SetActive(true);
  Frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "target.Ping"), 0);
  EXPECT_EQ(scroll.startValue, 0.0f);
  EXPECT_EQ(scroll.endValue, 1.0f);
  EXPECT_TRUE(panel.activeSelf());
}

}  // namespace
