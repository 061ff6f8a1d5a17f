/*
 * Checks which event name a best score maps to and what each analytics operation sends. The ladder
 * is a plain function of the score and needs no engine, while the operations run on the engine
 * fixture, whose sink collects their records and log lines.
 */
#include "services/custom_analytics.h"

#include <climits>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace game {
namespace {

using meadow_test::EngineFixture;

TEST(CustomAnalytics, BestScoreLadderNamesTheNextMilestoneAtEveryBound) {
  // The highest score of each rung, its event, and the event one point above it.
  const std::vector<std::pair<int, std::string>> rungs = {
      {299, "Above_Meter_300"},     {499, "Above_Meter_500"},     {999, "Above_1000_Meter"},
      {1499, "Above_1500_Meter"},   {1999, "Above_2000_Meter"},   {2499, "Above_2500_Meter"},
      {2999, "Above_3000_Meter"},   {3999, "Above_4000_Meter"},   {4999, "Above_5000_Meter"},
      {7999, "Above_8000_Meter"},   {9999, "Above_10000_Meter"},  {14999, "Above_15000_Meter"},
      {19999, "Above_20000_Meter"}, {21999, "Above_22000_Meter"}, {23999, "Above_24000_Meter"},
      {25999, "Above_26000_Meter"}, {27999, "Above_28000_Meter"}, {INT_MAX, "Above_30000_Meter"},
  };
  // A name tells the milestone ahead, not the one passed: 299 gives Above_Meter_300 and 300
  // already gives Above_Meter_500.
  for (std::size_t i = 0; i < rungs.size(); ++i) {
    const auto& [highest, name] = rungs[i];
    EXPECT_EQ(CustomAnalytics::BestScoreEvent(highest), name) << highest;
    // The last rung ends at INT_MAX, where adding one would overflow, so it has no upper neighbour
    // to check.
    if (i + 1 < rungs.size()) {
      EXPECT_EQ(CustomAnalytics::BestScoreEvent(highest + 1), rungs[i + 1].second) << highest + 1;
    }
  }
  for (int low : {0, -1, INT_MIN})
    EXPECT_EQ(CustomAnalytics::BestScoreEvent(low), "Above_Meter_300");
  // The top rung starts at 28000, not at the 30000 in its name, and has no upper end.
  for (int high : {28000, 1000000}) {
    EXPECT_EQ(CustomAnalytics::BestScoreEvent(high), "Above_30000_Meter");
  }
}

class CustomAnalyticsTest : public EngineFixture {};

TEST_F(CustomAnalyticsTest, EachOperationSendsItsEventAndOnlyDesignEventsAreLogged) {
  CustomAnalytics::logDesignEvent("Restart_12");
  CustomAnalytics::logLevelStarted("3");
  CustomAnalytics::logLevelFailed("4");
  CustomAnalytics::logLevelCompleted("5");
  CustomAnalytics::spent_virtual_currency("Coins", 250);
  CustomAnalytics::earn_virtual_currency("Diamonds", 7);
  CustomAnalytics::upgrade_item("Magnet", "level 2");
  std::vector<std::string> sent;
  for (const auto& r : sink.OfKind("analytics")) {
    std::string line = r["name"].get<std::string>();
    // Dumping the value keeps its JSON type visible: the amount 250 appears bare, while the text
    // level 2 appears in quotes.
    if (r.contains("param")) line += " " + r["param"].get<std::string>() + "=" + r["value"].dump();
    sent.push_back(line);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"Restart_12", "level_started_3", "level_failed_4",
                                            "level_completed_5", "spend_virtual_currency Coins=250",
                                            "earn_virtual_currency Diamonds=7",
                                            "item_updrade Magnet=\"level 2\""}));
  // Comparing the whole list shows that the other six operations logged nothing.
  EXPECT_EQ(sink.LogTexts(), std::vector<std::string>{"EventName : Restart_12"});
}

}  // namespace
}  // namespace game
