#pragma once

#include <string>
#include <string_view>

namespace game {

// The game's only door to the analytics SDK: builds event names and forwards them. Events
// are sent whatever the player answered to the consent notice.
class CustomAnalytics {
 public:
  // The event eventName, unchanged and without a parameter, and one debug line.
  static void logDesignEvent(std::string eventName);
  static void logLevelStarted(std::string levelNo);
  static void logLevelFailed(std::string levelNo);
  static void logLevelCompleted(std::string levelNo);
  // The currency names the parameter; amount is its value. The event is
  // "spend_virtual_currency".
  static void spent_virtual_currency(std::string currency, int amount);
  static void earn_virtual_currency(std::string currency, int amount);
  // The event is "item_updrade".
  static void upgrade_item(std::string name, std::string details);

  // The best-score milestone event of a game over: the next milestone above bestScore, from
  // "Above_Meter_300" (at most 299) up to "Above_30000_Meter" (28000 or more).
  static std::string_view BestScoreEvent(int bestScore);
};

}  // namespace game
