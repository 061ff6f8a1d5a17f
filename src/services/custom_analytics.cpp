/*
 * Builds analytics event names from a level, currency or item and hands them to the SDK, keeping
 * no state between calls. BestScoreEvent stands apart: it only picks a name from a fixed ladder,
 * and sending it is left to the caller.
 */
#include "services/custom_analytics.h"

#include <array>
#include <utility>

#include "platform/core/log.h"
#include "platform/sdk/services.h"

namespace game {

namespace {

// Highest best score of each rung, first match wins.
constexpr std::array<std::pair<int, std::string_view>, 17> kLadder{{
    {299, "Above_Meter_300"},
    {499, "Above_Meter_500"},
    {999, "Above_1000_Meter"},
    {1499, "Above_1500_Meter"},
    {1999, "Above_2000_Meter"},
    {2499, "Above_2500_Meter"},
    {2999, "Above_3000_Meter"},
    {3999, "Above_4000_Meter"},
    {4999, "Above_5000_Meter"},
    {7999, "Above_8000_Meter"},
    {9999, "Above_10000_Meter"},
    {14999, "Above_15000_Meter"},
    {19999, "Above_20000_Meter"},
    {21999, "Above_22000_Meter"},
    {23999, "Above_24000_Meter"},
    {25999, "Above_26000_Meter"},
    {27999, "Above_28000_Meter"},
}};
constexpr std::string_view kTopRung = "Above_30000_Meter";

}  // namespace

void CustomAnalytics::logDesignEvent(std::string eventName) {
  engine::Analytics().LogEvent(eventName);
  engine::Log::Info("EventName : " + eventName);
}

void CustomAnalytics::logLevelStarted(std::string levelNo) {
  // The level text is joined on as given: "7" makes "level_started_7".
  engine::Analytics().LogEvent("level_started_" + levelNo);
}

void CustomAnalytics::logLevelFailed(std::string levelNo) {
  engine::Analytics().LogEvent("level_failed_" + levelNo);
}

void CustomAnalytics::logLevelCompleted(std::string levelNo) {
  engine::Analytics().LogEvent("level_completed_" + levelNo);
}

void CustomAnalytics::spent_virtual_currency(std::string currency, int amount) {
  engine::Analytics().LogEvent("spend_virtual_currency", currency, amount);
}

void CustomAnalytics::earn_virtual_currency(std::string currency, int amount) {
  engine::Analytics().LogEvent("earn_virtual_currency", currency, amount);
}

void CustomAnalytics::upgrade_item(std::string name, std::string details) {
  // The view borrows the parameter's text, which lives until this call returns.
  engine::Analytics().LogEvent("item_updrade", name, std::string_view(details));
}

std::string_view CustomAnalytics::BestScoreEvent(int bestScore) {
  // Works only while the rungs ascend, as the first bound not below the score wins: 300 passes
  // over 299 and stops at 499, giving "Above_Meter_500". A negative score takes the first rung.
  for (const auto& [highest, name] : kLadder) {
    if (bestScore <= highest) return name;
  }
  return kTopRung;
}

}  // namespace game
