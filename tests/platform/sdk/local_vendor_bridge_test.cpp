/*
 * Calls the local vendor bridge by class and method name, then checks the toast and dialog it
 * remembers and what reaches the sink, including the messages for calls it cannot match.
 */
#include "platform/sdk/local_vendor_bridge.h"

#include "support/engine_fixture.h"

namespace {

class LocalVendorBridgeTest : public meadow_test::EngineFixture {};

TEST_F(LocalVendorBridgeTest, AnswersTheExitDialogAndTheToastAndWarnsOfOtherCalls) {
  engine::LocalVendorBridge bridge;
  bridge.CallStatic("org.example.Utility", "showToast", {"Try later."});
  bridge.CallStatic("org.example.Utility", "showExitDialog");
  // A known name with the wrong number of arguments counts as no match, so the sink still holds
  // one toast.
  bridge.CallStatic("org.example.Utility", "showToast");
  bridge.CallStatic("org.example.Utility", "vibrate");
  const auto toasts = sink.OfKind("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]["text"], "Try later.");
  EXPECT_EQ(bridge.lastToast(), "Try later.");
  EXPECT_EQ(bridge.exitDialogs(), 1);
  EXPECT_TRUE(sink.Logged({"org.example.Utility.showExitDialog"}));
  EXPECT_TRUE(sink.Logged({"no static method showToast taking 0"}));
  EXPECT_TRUE(sink.Logged({"no static method vibrate"}));
}

}  // namespace
