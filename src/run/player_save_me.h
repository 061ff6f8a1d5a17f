#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "services/rewarded_video_listenrer.h"

namespace game {

// The save-me offer between a death and the game over: freezes play and offers a revive for a
// rewarded video, any number of times a run; declining ends the run. Also serves the
// free-coins video of its confirmation panel. Both videos are asked of the ad SDK directly,
// and the run manager's CURRMODE tells the completion step which reward to grant.
class PlayerSaveMe : public engine::Behaviour, public RewardedVideoListenrer {
 public:
  static PlayerSaveMe* instance;  // set on the first frame

  engine::GameObject* _SaveMePanel = nullptr;
  engine::GameObject* Buttons = nullptr;                         // hidden whenever the panel opens
  engine::GameObject* RewardedVideoButton = nullptr;             // shown whenever the panel opens
  engine::GameObject* rewardedVideoCinfirmationPanel = nullptr;  // the free-coins question
  engine::GameObject* yesBtn = nullptr;
  engine::GameObject* noBtn = nullptr;
  engine::GameObject* okBtn = nullptr;
  engine::Text* panelLabelText = nullptr;
  engine::Text* saveMeText = nullptr;
  int maxGemsToRevive = 1;  // red diamonds of the next diamond revive; doubles after each

  const engine::OperationTable& operations() const override;

  // The death entry: time stops and the offer opens.
  void ShowSaveMePanel();
  void PlayRewardedVideo();
  void NotRevive();
  void RewardedVideoComplete() override;
  // Charges the diamond price and closes the panel; the revive itself is the run manager's.
  void RevivePlayer();
  void playDailyBonusVideo();
  void YesBtn();

 protected:
  // Once: becomes instance.
  void OnFirstFrame() override;
  // Every frame: a revive requested through the run manager's playerSaveCheck.
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void PlayVideoFor(int mode);
};

}  // namespace game
