#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/trace.h"
#include "store/player_material.h"

namespace game {

// The character screen: one button per look. A choice asks for an interstitial and puts that
// look's texture on the runner's material; it is kept ("ChosenCharacter") for later launches.
class Character_Selection : public engine::Behaviour {
 public:
  std::vector<int> Colors;                        // one texture (look) per character button
  PlayerMaterial* CurrentPlayerActive = nullptr;  // what the runner's figures are drawn with
  engine::Behaviour* anim = nullptr;              // switched off 6 s after the screen shows
  int _currentPlayerSelected = -1;                // -1 until a choice (this or an earlier launch)

  static constexpr double kAnimTime = 6.0;

  const engine::OperationTable& operations() const override;

  void CurrentPlayerSelected(int number);
  void EndAnim();
  // Once, when the scene is built: the kept choice, if any, is worn again.
  void RestoreChoice();

  // The snapshot's character field.
  void WriteSnapshot(engine::Json& snapshot) const;

 protected:
  void Wear(int number);
  // Whenever the screen is shown: the analytics event, and EndAnim in 6 s.
  void OnShown() override;
};

}  // namespace game
