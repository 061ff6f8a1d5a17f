#pragma once

#include <optional>
#include <string_view>

namespace game {

// The placements the game names to the ad-mediation SDK; the SDK's dashboard decides what
// each one serves.
enum class AdPlacement {
  MainMenu,
  SelectionScene,
  FinalScene,
  OnSuccess,
  OnFailure,
  OnPause,
  StoreScene,
  Gameplay,
  MidScene1,
  MidScene2,
  MidScene3,
  AppExit,
  LoadingScene1,
  LoadingScene2,
  onReward,
  Default,
};

// The name the SDK (and the trace) is given for a placement.
std::string_view ToString(AdPlacement placement);

// The placement of the game's placement index (0 to 12); none for 11 and for every index
// outside the table. Index 5 maps to MidScene1, as index 2 does, not to MidScene2.
std::optional<AdPlacement> PlacementOfIndex(int index);

}  // namespace game
