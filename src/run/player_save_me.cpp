/*
 * Runs the revive offer and the free-coins question, and pays out for both. ShowSaveMePanel stops
 * game time; from there NotRevive ends the run, RevivePlayer takes diamonds, and PlayRewardedVideo
 * goes through PlayVideoFor, which YesBtn shares. PlayVideoFor stores the mode in
 * _GameManager::CURRMODE and RewardedVideoComplete reads it back, so the mode must be set before
 * completion runs. A revive can also arrive through the run manager's playerSaveCheck, which
 * OnFrame polls.
 */
#include "run/player_save_me.h"

#include <climits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "run/game_manager.h"
#include "services/ad_placement.h"
#include "services/ot_ads_manager.h"

namespace game {

PlayerSaveMe* PlayerSaveMe::instance = nullptr;

namespace {
constexpr int kFreeCoins = 100;
}  // namespace

const engine::OperationTable& PlayerSaveMe::operations() const {
  using P = PlayerSaveMe;
  // Built once, on the first call; the lambda at its end reads instance whenever it is called, so
  // it follows the current object.
  static const auto table =
      engine::OperationTable::Of<P>("PlayerSaveMe",
                                    {{"ShowSaveMePanel", &P::ShowSaveMePanel},
                                     {"PlayRewardedVideo", &P::PlayRewardedVideo},
                                     {"NotRevive", &P::NotRevive},
                                     {"RewardedVideoComplete", &P::RewardedVideoComplete},
                                     {"RevivePlayer", &P::RevivePlayer},
                                     {"playDailyBonusVideo", &P::playDailyBonusVideo},
                                     {"YesBtn", &P::YesBtn}},
                                    [] { return instance; });
  return table;
}

void PlayerSaveMe::OnFirstFrame() { instance = this; }

void PlayerSaveMe::OnDestroyed() {
  // If another object has become instance since, its registration is left alone.
  if (instance == this) instance = nullptr;
}

void PlayerSaveMe::OnFrame() {
  _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr || !gm->playerSaveCheck) return;
  gm->RevivePlayer();
  _SaveMePanel->SetActive(false);
  // Lowered once handled, so one request gives one revive and not one per frame.
  gm->playerSaveCheck = false;
}

void PlayerSaveMe::ShowSaveMePanel() {
  engine::GameTime().SetTimeScale(0.0f);
  _GameManager::Instance->_HudMenu->SetActive(false);
  engine::SetWords(*saveMeText, "Watch Rewarded Video and Revive?");
  _SaveMePanel->SetActive(true);
  Buttons->SetActive(false);
  RewardedVideoButton->SetActive(true);
}

void PlayerSaveMe::PlayRewardedVideo() { PlayVideoFor(_GameManager::CONTINIOUS); }

void PlayerSaveMe::YesBtn() { PlayVideoFor(_GameManager::FREECOINS); }

// The reward is granted on the show request, without waiting for the video to end.
void PlayerSaveMe::PlayVideoFor(int mode) {
  _GameManager::CURRMODE = mode;
  engine::AdMediation& sdk = engine::Ads();
  // With no video ready this only asks for a load: nothing is granted, the panel stays as it is,
  // and the player has to press again.
  if (!sdk.IsRewardedVideoAvailable(ToString(AdPlacement::onReward))) {
    sdk.LoadRewardedVideo();
    return;
  }
  sdk.ShowRewardedVideo(ToString(AdPlacement::Default));
  RewardedVideoComplete();
}

void PlayerSaveMe::RewardedVideoComplete() {
  if (_GameManager::CURRMODE == _GameManager::FREECOINS) {
    _ScoreManager& score = *_ScoreManager::Instance;
    score._Coins += kFreeCoins;
    score.CoinsTextHud->text = std::to_string(score._Coins);
  } else if (_GameManager::CURRMODE == _GameManager::CONTINIOUS) {
    if (OTAdsManager::Instance != nullptr) OTAdsManager::Instance->HideBanner();
    _GameManager::Instance->RevivePlayer();
  }
}

void PlayerSaveMe::NotRevive() {
  engine::GameTime().SetTimeScale(1.0f);
  _SaveMePanel->SetActive(false);
  _GameManager::Instance->GameOver();
}

// A balance below the price is refused, so the stored count never goes negative.
void PlayerSaveMe::RevivePlayer() {
  DataManager& data = *DataManager::data;
  if (data.RedDiamonds() < maxGemsToRevive) {
    engine::Log::Info("PlayerSaveMe: not enough red diamonds to revive");
    return;
  }
  // Reached only when the price can be paid, so a refusal leaves the panel open and the HUD
  // hidden.
  _GameManager::Instance->_HudMenu->SetActive(true);
  data.RedDiamonds(data.RedDiamonds() - maxGemsToRevive);
  _ScoreManager::Instance->RedDiamonds = data.RedDiamonds();
  // The price doubles only after it was charged: starting at 1, five diamonds pay 1 and then 2,
  // and the remaining 2 are refused at 4. Doubling stops at 1073741824, the first power of two
  // above INT_MAX / 2, since twice that would overflow int.
  if (maxGemsToRevive <= INT_MAX / 2) maxGemsToRevive *= 2;
  _SaveMePanel->SetActive(false);
}

void PlayerSaveMe::playDailyBonusVideo() {
  engine::SetWords(*panelLabelText, "Do You Want To Watch Rewarded Video?");
  okBtn->SetActive(false);
  yesBtn->SetActive(true);
  noBtn->SetActive(true);
  rewardedVideoCinfirmationPanel->SetActive(true);
}

}  // namespace game
