/*
 * Turns ad placements into the names the SDK is given, and the game's numeric placement indexes
 * into placements, through two fixed tables.
 */
#include "services/ad_placement.h"

#include <array>

namespace game {

std::string_view ToString(AdPlacement placement) {
  // Entries stand in the order of the enumerators, since the cast value is the subscript:
  // StoreScene is 6 and finds "StoreScene".
  static constexpr std::array<std::string_view, 16> kNames{
      "MainMenu",      "SelectionScene", "FinalScene", "OnSuccess", "OnFailure", "OnPause",
      "StoreScene",    "Gameplay",       "MidScene1",  "MidScene2", "MidScene3", "AppExit",
      "LoadingScene1", "LoadingScene2",  "onReward",   "Default"};
  return kNames[static_cast<std::size_t>(placement)];
}

std::optional<AdPlacement> PlacementOfIndex(int index) {
  using P = AdPlacement;
  static constexpr std::array<std::optional<P>, 13> kIndexes{
      P::AppExit,    P::MainMenu,  P::MidScene1,    P::SelectionScene, P::LoadingScene1,
      P::MidScene1,  P::Gameplay,  P::OnSuccess,    P::OnFailure,      P::OnPause,
      P::StoreScene, std::nullopt, P::LoadingScene2};
  // The sign is tested before the cast, as -1 would become a huge unsigned subscript.
  if (index < 0 || index >= static_cast<int>(kIndexes.size())) return std::nullopt;
  return kIndexes[static_cast<std::size_t>(index)];
}

}  // namespace game
