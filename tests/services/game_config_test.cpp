/*
 * Checks how settings are read, both from the shipped file through Get and from JSON built in the
 * test through FromJson, where a missing or mistyped value is logged and its field left unset.
 */
#include "services/game_config.h"

#include "support/engine_fixture.h"

namespace game {
namespace {

class GameConfigTest : public meadow_test::EngineFixture {};

TEST_F(GameConfigTest, ShippedFileHoldsPlaceholderAddressesUnderExampleOrg) {
  const GameConfig& config = GameConfig::Get();
  EXPECT_EQ(config.storeBaseAddress.rfind("https://", 0), 0u);
  EXPECT_NE(config.storeBaseAddress.find("example.org"), std::string::npos);
  EXPECT_TRUE(config.supportEmail.ends_with("@example.org"));
  EXPECT_FALSE(config.vendorUtilityClass.empty());
  EXPECT_EQ(config.reminderHours, 24);
  EXPECT_FALSE(config.reminderText.empty());
}

TEST_F(GameConfigTest, MissingOrWrongValuesAreLoggedAndLeftEmpty) {
  // One key has the wrong type and others are missing, while a@b is kept: the type of a value is
  // checked here, not the form of an address.
  const GameConfig config =
      GameConfig::FromJson({{"storeBaseAddress", 5}, {"supportEmail", "a@b"}});
  EXPECT_EQ(config.supportEmail, "a@b");
  EXPECT_TRUE(config.storeBaseAddress.empty());
  EXPECT_TRUE(config.vendorUtilityClass.empty());
  EXPECT_TRUE(sink.Logged({"storeBaseAddress"}));
  EXPECT_TRUE(sink.Logged({"vendorUtilityClass"}));
}

// The reminder's hours are a whole number of hours that an int holds; anything else is none.
TEST_F(GameConfigTest, ReminderHoursOtherThanAnIntAreLoggedAndLeftUnset) {
  // 4294967296 is 2 to the power of 32, which a 32-bit int would cut to 0, a valid number of
  // hours. Likewise 2.5 and true could turn into numbers unnoticed.
  const std::vector<engine::Json> wrong = {"24", 2.5, 4294967296LL, nullptr, true};
  for (const engine::Json& value : wrong) {
    SCOPED_TRACE(value.dump());
    sink.records.clear();
    const GameConfig config = GameConfig::FromJson({{"reminderHours", value}});
    EXPECT_FALSE(config.reminderHours.has_value());
    EXPECT_TRUE(sink.Logged({"reminderHours"}));
  }
  // Zero is a real setting and must stay distinct from an unset one, which is why the field is an
  // optional.
  EXPECT_EQ(GameConfig::FromJson({{"reminderHours", 0}}).reminderHours, 0);
}

}  // namespace
}  // namespace game
