#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace game {

// The upgrade store: coins buy longer power-ups. Per power-up it keeps the duration, the price
// of the next upgrade and a level from 0 to 1 shown as a bar, all in the settings store. The
// power-up timers read the durations from here when they start.
class _StoreManagers : public engine::Behaviour {
 public:
  static _StoreManagers* instance;

  float _BoosterTime = 10.0f;  // seconds
  float _ShieldTime = 10.0f;
  float _DoubleCoinsDistance = 10.0f;
  float _MagnetsTime = 10.0f;
  int validBuyFireEmojiCoins = 500;  // price of the next upgrade, coins
  int validBuyShieldCoins = 500;
  int validBuyDoubleCoinsDis = 500;
  int validBuyMagnetCoins = 500;
  float SFET_Value = 0.0f;  // levels, 0 to 1 in steps of 0.2
  float SST_Value = 0.0f;
  float SDCD_value = 0.0f;
  float SMT_Value = 0.0f;

  // Settings keys of the durations, prices and levels.
  std::string BoostTimeString = "Booster";
  std::string ShieldTimeString = "Shield";
  std::string DoubleCoinsDistanceString = "DoubleCoins";
  std::string MagnetTimeString = "MagnetTime";
  std::string validFireEmojiToBuyString = "ValidcoinsToBuyFire";
  std::string validShieldToBuyString = "ValidCoinstoButShield";
  std::string validDoubleCoinDistanceToBuyString = "ValidCoinsToBuyDoubleCoins";
  std::string validMagnetToBuyString = "ValidCoinsToBuyMagnet";
  std::string SaveFireEmojiTime = "SFET";
  std::string SaveShieldTime = "SST";
  std::string SaveDoubleCoinDistance = "SDCD";
  std::string SaveMagnetTime = " SMT";  // the leading blank is part of the key

  engine::Image* fireBar = nullptr;  // level bars: their fill is the level
  engine::Image* ShieldBar = nullptr;
  engine::Image* DoubleCoinsBar = nullptr;
  engine::Image* MagnetBar = nullptr;
  engine::GameObject* _Store = nullptr;  // "not enough coins", shown for half a second

  const engine::OperationTable& operations() const override;

  void BuyFireEmoji();
  void BuyShield();
  void BuyDoubleCoins();
  void BuyMagnet();
  void ShowPopUp();

 protected:
  // Once, at creation: becomes instance and loads every value from the settings store.
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  // One power-up's row: its duration, price and level with their keys, and its bar.
  struct Row {
    float& duration;
    int& price;
    float& level;
    const std::string& durationKey;
    const std::string& priceKey;
    const std::string& levelKey;
    engine::Image* bar;
  };
  Row BoosterRow();
  Row ShieldRow();
  Row DoubleCoinsRow();
  Row MagnetRow();
  static void Load(Row row);
  void Upgrade(Row row);
};

}  // namespace game
