/*
 * Checks which addresses OpenURL accepts, comparing its result, the calls made to the handler and
 * the "url" records in the trace, and that a later runtime has a higher launch number.
 */
#include "platform/app/application.h"

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class OpenUrlTest : public meadow_test::EngineFixture {};

TEST_F(OpenUrlTest, OnlyWebAndMailAddressesWithoutBlanksReachTheHandler) {
  std::vector<std::string> handled;
  runtime.app().SetUrlHandler([&](const std::string& address) { handled.push_back(address); });
  const std::pair<const char*, bool> cases[] = {
      {"https://store.example.org/store/apps/details?id=x", true},
      {"http://example.org/", true},
      {"MAILTO:support@example.org?subject=Hi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
      {"https://example.org/ ; rm -rf ~", false},
      {"https://example.org/\nsecond", false},
      {"", false},
  };
  // Filled in case order from the accepted addresses, so one comparison each for handler and trace
  // catches a refused, missing, doubled or reordered address.
  std::vector<std::string> expected;
  for (const auto& [address, opens] : cases) {
    EXPECT_EQ(runtime.app().OpenURL(address), opens) << address;
    if (opens) expected.push_back(address);
  }
  EXPECT_EQ(handled, expected);
  std::vector<std::string> traced;
  for (const auto& r : sink.OfKind("url")) traced.push_back(r["address"].get<std::string>());
  EXPECT_EQ(traced, expected);
}

TEST(App, EachRuntimeIsANewLaunch) {
  std::uint64_t first = 0;
  {
    engine::Runtime runtime;
    // Only the number outlives the block: the first runtime is destroyed before the second one is
    // made.
    first = runtime.app().launch();
  }
  engine::Runtime runtime;
  EXPECT_GT(runtime.app().launch(), first);
}

}  // namespace
