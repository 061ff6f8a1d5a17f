/*
 * Turns running counters into milestones and passes each one to its two listeners. Distance is
 * matched exactly because it grows one metre at a time, while coins and points can skip numbers
 * and so are matched by windows.
 */
#include "progress/milestones.h"

#include <array>
#include <climits>

#include "progress/daily_challenge.h"
#include "progress/objective_manager.h"

namespace game {

namespace {

// A window of counter values [low, high] and the milestone it reports.
struct Window {
  int low;
  int high;
  int reports;
};

constexpr std::array<int, 5> kDistances{500, 1000, 2000, 3000, 4000};

// The gaps are deliberate parts of the table: 150 coins report 100, but 250 report nothing.
constexpr std::array<Window, 6> kCoinWindows{{
    {100, 199, 100},
    {500, 599, 500},
    {1000, 1099, 1000},
    {1500, 1599, 1500},
    {2000, 2099, 2000},
    {2500, INT_MAX, 2500},
}};

// The low bounds lie one above the reported value: a score of 25000 reports nothing, 25004 reports
// 25000.
constexpr std::array<Window, 5> kPointWindows{{
    {25001, 25554, 25000},
    {50001, 55554, 50000},
    {100001, 111110, 100000},
    {200001, 222221, 200000},
    {400001, INT_MAX, 400000},
}};

template <std::size_t N>
std::optional<int> InWindow(const std::array<Window, N>& windows, int value) {
  for (const Window& w : windows) {
    if (value >= w.low && value <= w.high) return w.reports;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> DistanceMilestone(int distance) {
  for (int d : kDistances) {
    if (distance == d) return d;
  }
  return std::nullopt;
}

std::optional<int> CoinsMilestone(int coins) { return InWindow(kCoinWindows, coins); }

std::optional<int> PointsMilestone(int score) { return InWindow(kPointWindows, score); }

void ReportMilestone(int value, const std::string& kind) {
  // Either listener may be absent; the other still gets the milestone.
  if (ObjectiveManager* objectives = ObjectiveManager::Instance)
    objectives->UpdateObjective(value, kind);
  if (_DailyChallenge* daily = _DailyChallenge::Instance) daily->IsChallengeComplete(value, kind);
}

}  // namespace game
