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
}

TEST_F(GameConfigTest, MissingOrWrongValuesAreLoggedAndLeftEmpty) {
  const GameConfig config =
      GameConfig::FromJson({{"storeBaseAddress", 5}, {"supportEmail", "a@b"}});
  EXPECT_EQ(config.supportEmail, "a@b");
  EXPECT_TRUE(config.storeBaseAddress.empty());
  EXPECT_TRUE(config.vendorUtilityClass.empty());
  EXPECT_TRUE(sink.Logged({"storeBaseAddress"}));
  EXPECT_TRUE(sink.Logged({"vendorUtilityClass"}));
}

}  // namespace
}  // namespace game
