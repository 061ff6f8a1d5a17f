#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace game {

// The menu's start-up: a slider that fills in 4 s with one main-menu interstitial past its
// midpoint, then, 4 s of real time later and only for a player who confirmed the consent
// popup, the menu banner. Also the sibling games' store buttons and the menu's ad control.
class MainMenuScript : public engine::Behaviour {
 public:
  engine::GameObject* StartBG = nullptr;  // the start-up cover
  engine::Slider* slider = nullptr;       // 0 to 1
  bool check = true;                      // the slider is still advancing
  bool once = false;                      // the interstitial has been requested

  const engine::OperationTable& operations() const override;

  void StartGameCallBack();
  void FireHomeEvent();
  void SiblingGameOne();
  void SiblingGameTwo();
  void SiblingGameThree();
  void AdCaller();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Routine Bhai_Shuru_B_Kr_Lo();
  static void OpenSibling(std::size_t which);
};

// On the more-games panel: the menu's native advertisement is taken away while the panel is
// open and asked for again, at its placement index, when it closes.
class MoreGamesCrossPromoManager : public engine::Behaviour {
 public:
  engine::GameObject* NativeAdGameObjToDisableAndEnable = nullptr;  // may be unset
  int IndexOfNativeAdGameObjToDisableAndEnable = 1;

  const engine::OperationTable& operations() const override;

  void OnCrossPromoMoreGameAdBtnClick(std::string linkToGo);

 protected:
  void OnShown() override;
  void OnHidden() override;
};

}  // namespace game
