#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Kinds of the milestones the score manager reports.
inline constexpr std::string_view kDistanceKind = "Distance";
inline constexpr std::string_view kCoinsKind = "Coins";
inline constexpr std::string_view kPointsKind = "Points";

// The milestone a counter value reports, if any. Distance: exactly 500, 1000, 2000, 3000 or
// 4000 m. Coins: inside a window (100-199 reports 100, ..., 2500 and more report 2500), again
// on every update inside it. Points: 25001-25554 reports 25000, and so on up to 400001 and
// more; a value that jumps over a window reports nothing for it.
std::optional<int> DistanceMilestone(int distance);
std::optional<int> CoinsMilestone(int coins);
std::optional<int> PointsMilestone(int score);

// A milestone goes to the objectives first, then to the daily challenge.
void ReportMilestone(int value, const std::string& kind);

}  // namespace game
