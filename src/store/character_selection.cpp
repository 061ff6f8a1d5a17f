/*
 * Applies and remembers the chosen look. A button press is checked, asks for an interstitial, and
 * then goes through Wear before the index is stored. RestoreChoice reads that index back at a
 * later launch and uses Wear directly, so it neither shows an advertisement nor writes the
 * setting.
 */
#include "store/character_selection.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "progress/settings_keys.h"
#include "services/custom_analytics.h"
#include "services/ot_ads_manager.h"

namespace game {

const engine::OperationTable& Character_Selection::operations() const {
  using C = Character_Selection;
  static const auto table = engine::OperationTable::Of<C>(
      "Character_Selection",
      {{"CurrentPlayerSelected", &C::CurrentPlayerSelected}, {"EndAnim", &C::EndAnim}});
  return table;
}

void Character_Selection::OnShown() {
  CustomAnalytics::logDesignEvent("CharacterSelection");
  Invoke("EndAnim", kAnimTime);
}

void Character_Selection::EndAnim() {
  if (anim != nullptr) anim->SetEnabled(false);
}

// The buttons pass only indexes of Colors; anything else (a script's press) is logged and
// changes nothing.
void Character_Selection::CurrentPlayerSelected(int number) {
  if (number < 0 || number >= static_cast<int>(Colors.size())) {
    engine::Log::Warning(fmt::format("Character_Selection: no character {}", number));
    return;
  }
  // Without a manager the choice still goes through, just without the interstitial.
  if (OTAdsManager* ads = OTAdsManager::Instance)
    ads->ShowIntertititalAds(AdPlacement::SelectionScene);
  Wear(number);
  engine::Prefs().SetInt(keys::kChosenCharacter, number);
}

// A launch starts in the look chosen last, without the choice's interstitial.
void Character_Selection::RestoreChoice() {
  const int kept = engine::Prefs().GetInt(keys::kChosenCharacter, -1);
  // The default of -1 fails this test, so a player who never chose keeps the initial look. The
  // upper bound guards against a stored index that no longer fits Colors.
  if (kept >= 0 && kept < static_cast<int>(Colors.size())) Wear(kept);
}

// Needs a valid index of Colors, which both callers check beforehand. The number is recorded even
// when no material is assigned.
void Character_Selection::Wear(int number) {
  _currentPlayerSelected = number;
  if (CurrentPlayerActive != nullptr)
    CurrentPlayerActive->SetMainTexture(Colors[static_cast<std::size_t>(number)]);
}

void Character_Selection::WriteSnapshot(engine::Json& snapshot) const {
  snapshot["character"] = _currentPlayerSelected;
}

}  // namespace game
