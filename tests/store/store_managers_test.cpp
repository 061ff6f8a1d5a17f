// The upgrade store: tiers, the popup, the maximum level, single-precision levels and keys.
#include "store/store_managers.h"

#include "store/store_back_click.h"
#include "store/store_manager.h"

#include "platform/core/runtime.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

// The store screen is open, as the menu's store button leaves it.
class StoreManagersTest : public GameSceneTest {
 protected:
  // _Store is the popup, and its parent is the store screen. Shown asks whether an object is
  // active in the hierarchy, so with the parent closed the popup would count as hidden even when
  // switched on.
  void SetUp() override {
    GameSceneTest::SetUp();
    store()._Store->transform().parent()->gameObject().SetActive(true);
  }
  // The instance is fetched anew on each call, so after LoadScene the tests read the new scene's
  // store and not the old one.
  _StoreManagers& store() { return *_StoreManagers::instance; }
  void SetBalance(int coins) { DataManager::data->TotalCoins(coins); }
  int Balance() { return DataManager::data->TotalCoins(); }
  engine::SettingsStore& prefs() { return runtime_->prefs(); }
};

TEST_F(StoreManagersTest, FreshInstallHasEmptyBarsAndTenSecondPowerUps) {
  for (float duration : {store()._BoosterTime, store()._ShieldTime, store()._DoubleCoinsDistance,
                         store()._MagnetsTime})
    EXPECT_FLOAT_EQ(duration, 10.0f);
  for (engine::Image* bar :
       {store().fireBar, store().ShieldBar, store().DoubleCoinsBar, store().MagnetBar})
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
}

// The state expected after one purchase. nextPrice is what the following upgrade costs, not what
// this one did.
struct Tier {
  float duration;
  float level;  // as single precision accumulates it
  int nextPrice;
};

TEST_F(StoreManagersTest, FiveUpgradesClimbTheTiersAndASixthTakesNothing) {
  // Each upgrade adds 5 seconds and 0.2f of level, and doubles the price from 500. The level is
  // rounded to single precision at every step, and the fifth sum lands exactly on 1.0f.
  const Tier tiers[] = {{15, 0.2f, 1000},
                        {20, 0.4f, 2000},
                        {25, 0.6000000238f, 4000},
                        {30, 0.8000000119f, 8000},
                        {35, 1.0f, 16000}};
  SetBalance(20000);
  int spent = 0;
  int price = 500;
  for (const Tier& tier : tiers) {
    store().BuyMagnet();
    // The price paid is the one before the purchase, so it is added up before moving to the tier's
    // next price: 500 + 1000 + 2000 + 4000 + 8000 = 15500.
    spent += price;
    price = tier.nextPrice;
    EXPECT_FLOAT_EQ(store()._MagnetsTime, tier.duration);
    EXPECT_EQ(store().SMT_Value, tier.level);  // exactly
    EXPECT_EQ(store().MagnetBar->fillAmount, tier.level);
    EXPECT_EQ(store().validBuyMagnetCoins, tier.nextPrice);
    EXPECT_EQ(Balance(), 20000 - spent);
    // The score manager holds its own coin total, which must follow the stored balance after every
    // purchase.
    EXPECT_EQ(_ScoreManager::Instance->_TotalCoins, 20000 - spent);
  }
  EXPECT_EQ(spent, 15500);
  EXPECT_EQ(store().SMT_Value, 1.0f);
  // 4500 coins are left against a price of 16000, so this upgrade could not be paid for either.
  // That the popup stays hidden shows that the maximum level is settled before the balance.
  store().BuyMagnet();  // the sixth
  EXPECT_EQ(Balance(), 20000 - 15500);
  EXPECT_FLOAT_EQ(store()._MagnetsTime, 35.0f);
  EXPECT_FALSE(Shown(store()._Store));
  // The other three are untouched.
  EXPECT_FLOAT_EQ(store()._BoosterTime, 10.0f);
  EXPECT_EQ(store().validBuyShieldCoins, 500);
  EXPECT_FLOAT_EQ(store().SDCD_value, 0.0f);
}

TEST_F(StoreManagersTest, TooFewCoinsShowThePopupForHalfASecondAndChangeNothing) {
  // One coin short of the first price of 500, the nearest balance that must be refused.
  SetBalance(499);
  store().BuyShield();
  EXPECT_TRUE(Shown(store()._Store));
  EXPECT_EQ(Balance(), 499);
  EXPECT_FLOAT_EQ(store()._ShieldTime, 10.0f);
  EXPECT_FALSE(prefs().HasKey("SST"));
  // The checks at 0.45 and 0.55 seconds enclose the half second for which the popup stays.
  Seconds(0.45);
  EXPECT_TRUE(Shown(store()._Store));
  Seconds(0.1);
  EXPECT_FALSE(Shown(store()._Store));
  // A balance equal to the price is enough and leaves zero.
  SetBalance(500);
  store().BuyShield();
  EXPECT_EQ(Balance(), 0);
  EXPECT_FLOAT_EQ(store()._ShieldTime, 15.0f);
}

TEST_F(StoreManagersTest, AtTheMaximumLevelTooFewCoinsShowNoPopup) {
  // The level is put in the settings before the scene is loaded again, because the new store takes
  // its level from there. The new scene's screen then has to be opened by hand, as SetUp opened
  // only the first one.
  prefs().SetFloat("SFET", 1.0f);
  runtime_->LoadScene(BuildGameScene());  // the game scene again, on the same settings
  store()._Store->transform().parent()->gameObject().SetActive(true);
  EXPECT_EQ(store().SFET_Value, 1.0f);
  SetBalance(10);
  store().BuyFireEmoji();
  EXPECT_FALSE(Shown(store()._Store));
}

TEST_F(StoreManagersTest, EveryValueIsStoredUnderItsKeyAndRestoredAfterARestart) {
  // Enough for one first upgrade of each kind, at 500 coins apiece.
  SetBalance(5000);
  store().BuyMagnet();
  store().BuyFireEmoji();
  store().BuyShield();
  store().BuyDoubleCoins();
  // The magnet's level key begins with a space. Keys must match character for character, so
  // trimming it would leave levels already stored under it unread.
  EXPECT_FLOAT_EQ(prefs().GetFloat(" SMT"), 0.2f);
  EXPECT_FALSE(prefs().HasKey("SMT"));
  for (const char* key : {"SFET", "SST", "SDCD"}) EXPECT_FLOAT_EQ(prefs().GetFloat(key), 0.2f);
  for (const char* key : {"Booster", "Shield", "DoubleCoins", "MagnetTime"})
    EXPECT_FLOAT_EQ(prefs().GetFloat(key), 15.0f);
  for (const char* key : {"ValidcoinsToBuyFire", "ValidCoinstoButShield",
                          "ValidCoinsToBuyDoubleCoins", "ValidCoinsToBuyMagnet"})
    EXPECT_EQ(prefs().GetInt(key), 1000);
  // The settings belong to the runtime and outlast the scene, so the values below can only have
  // been restored from them.
  runtime_->LoadScene(BuildGameScene());  // the game scene again, on the same settings
  EXPECT_FLOAT_EQ(store().SMT_Value, 0.2f);
  EXPECT_FLOAT_EQ(store().MagnetBar->fillAmount, 0.2f);
  EXPECT_FLOAT_EQ(store()._MagnetsTime, 15.0f);
  EXPECT_EQ(store().validBuyMagnetCoins, 1000);
}

TEST_F(StoreManagersTest, BackButtonAsksForAnInterstitialAndTheOtherButtonsDoNothing) {
  engine::GameObject& screen = store()._Store->transform().parent()->gameObject();
  SetBalance(5000);
  // StoreManager is a separate class from _StoreManagers, and calling its buttons must leave the
  // balance as it was.
  StoreManager& idle = *screen.GetComponent<StoreManager>();
  idle.UpgradeMagnet();
  idle.UpgradeShield();
  idle.UpgradeSpeedBooster();
  idle.UpgradeDoubleCoins();
  idle.BuyAngelEmoji();
  EXPECT_EQ(Balance(), 5000);
  auto* back = runtime_->scene()->FindObjectOfType<StoreBackClick>();
  ASSERT_NE(back, nullptr);
  // The earlier count shows that the press added a record; without it, the last ad record could be
  // one from before.
  const auto before = sink_.OfKind("ad").size();
  back->BackBtbCallBack();
  const auto ads = sink_.OfKind("ad");
  ASSERT_GT(ads.size(), before);
  EXPECT_EQ(ads.back()["op"], "showInterstitial");
  EXPECT_EQ(ads.back()["placement"], "MainMenu");  // the facade's index 1
}

}  // namespace
}  // namespace game
