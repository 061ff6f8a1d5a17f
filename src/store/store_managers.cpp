/*
 * Sells upgrades for four power-ups through one shared routine. Each power-up is described by a
 * Row of references to its own fields, keys and bar, so Load and Upgrade work on the manager's
 * members directly. Creation fills the fields from the settings store, and a purchase writes
 * level, balance, duration and price back. DataManager and _ScoreManager must exist before a
 * purchase, because both are used without a check.
 */
#include "store/store_managers.h"

#include "platform/core/runtime.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"

namespace game {

_StoreManagers* _StoreManagers::instance = nullptr;

namespace {
constexpr float kDefaultDuration = 10.0f;
constexpr int kFirstPrice = 500;
constexpr float kLevelStep = 0.2f;  // single precision: 0.2, 0.4, 0.6000000238, ..., 1
constexpr float kMaxLevel = 1.0f;
constexpr float kDurationStep = 5.0f;
constexpr double kPopUpShown = 0.5;
}  // namespace

const engine::OperationTable& _StoreManagers::operations() const {
  using S = _StoreManagers;
  static const auto table = engine::OperationTable::Of<S>("_StoreManagers",
                                                          {{"BuyFireEmoji", &S::BuyFireEmoji},
                                                           {"BuyShield", &S::BuyShield},
                                                           {"BuyDoubleCoins", &S::BuyDoubleCoins},
                                                           {"BuyMagnet", &S::BuyMagnet},
                                                           {"ShowPopUp", &S::ShowPopUp}},
                                                          [] { return instance; });
  return table;
}

// The braces follow the order of Row's members: duration, price, level, their three keys in the
// same order, then the bar. Swapping two keys would compile and mix up the saved values.
_StoreManagers::Row _StoreManagers::BoosterRow() {
  return {_BoosterTime,    validBuyFireEmojiCoins,    SFET_Value,
          BoostTimeString, validFireEmojiToBuyString, SaveFireEmojiTime,
          fireBar};
}
_StoreManagers::Row _StoreManagers::ShieldRow() {
  return {_ShieldTime,      validBuyShieldCoins,    SST_Value,
          ShieldTimeString, validShieldToBuyString, SaveShieldTime,
          ShieldBar};
}
_StoreManagers::Row _StoreManagers::DoubleCoinsRow() {
  return {_DoubleCoinsDistance,
          validBuyDoubleCoinsDis,
          SDCD_value,
          DoubleCoinsDistanceString,
          validDoubleCoinDistanceToBuyString,
          SaveDoubleCoinDistance,
          DoubleCoinsBar};
}
_StoreManagers::Row _StoreManagers::MagnetRow() {
  return {_MagnetsTime,           validBuyMagnetCoins, SMT_Value, MagnetTimeString,
          validMagnetToBuyString, SaveMagnetTime,      MagnetBar};
}

void _StoreManagers::OnCreate() {
  instance = this;
  // Copying a Row copies its references, so Load still fills the manager's own fields.
  for (Row row : {BoosterRow(), ShieldRow(), DoubleCoinsRow(), MagnetRow()}) Load(row);
}

void _StoreManagers::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void _StoreManagers::Load(Row row) {
  engine::SettingsStore& prefs = engine::Prefs();
  // On a first run no key exists, so each power-up starts with duration 10, price 500 and level 0.
  row.duration = prefs.GetFloat(row.durationKey, kDefaultDuration);
  row.price = prefs.GetInt(row.priceKey, kFirstPrice);
  row.level = prefs.GetFloat(row.levelKey, 0.0f);
  if (row.bar != nullptr) row.bar->fillAmount = row.level;
}

void _StoreManagers::BuyFireEmoji() { Upgrade(BoosterRow()); }
void _StoreManagers::BuyShield() { Upgrade(ShieldRow()); }
void _StoreManagers::BuyDoubleCoins() { Upgrade(DoubleCoinsRow()); }
void _StoreManagers::BuyMagnet() { Upgrade(MagnetRow()); }

// The balance is compared with the price before anything is written, so it never goes below 0.
void _StoreManagers::Upgrade(Row row) {
  const int balance = DataManager::data->TotalCoins();
  const int price = row.price;
  if (balance < price) {
    // Too few coins bring up the notice only while an upgrade is left to buy. At full level the
    // press is silently ignored.
    if (row.level != kMaxLevel) {
      _Store->SetActive(true);
      Invoke("ShowPopUp", kPopUpShown);
    }
    return;
  }
  // Enough coins at full level must not be spent, so this check comes before the first write.
  if (row.level >= kMaxLevel) return;
  engine::SettingsStore& prefs = engine::Prefs();
  // With 1200 coins, a first upgrade at 500 gives level 0.2, balance 700, duration 15 and a next
  // price of 1000. Five upgrades fill the bar: they cost 500, 1000, 2000, 4000 and 8000, which is
  // 15500 coins in all, and raise the duration from 10 to 35.
  row.level += kLevelStep;
  if (row.bar != nullptr) row.bar->fillAmount = row.level;
  prefs.SetFloat(row.levelKey, row.level);
  DataManager::data->TotalCoins(balance - price);
  // The score manager is given the same new balance, so the two do not drift apart.
  _ScoreManager::Instance->TotalCoinsUpdate(balance - price);
  row.duration += kDurationStep;
  prefs.SetFloat(row.durationKey, row.duration);
  row.price = 2 * price;
  prefs.SetInt(row.priceKey, row.price);
}

// Despite its name this hides the notice, and Upgrade schedules it half a second after showing it.
void _StoreManagers::ShowPopUp() { _Store->SetActive(false); }

}  // namespace game
