/*
 * Handles the consent popup's buttons. The first frame stores 0 only when no flag exists, so an
 * answer from an earlier run survives. Accept merely swaps which objects are visible, while OK
 * hides the popup, stores the yes and starts the ads.
 */
#include "services/gdrp_popup_callbacks.h"

#include "platform/core/runtime.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
#include "services/game_config.h"

namespace game {

namespace {
void SetShown(engine::GameObject* object, bool shown) {
  // An object that is not assigned is skipped, so the remaining swaps still happen.
  if (object != nullptr) object->SetActive(shown);
}
}  // namespace

const engine::OperationTable& GDRPPopupCallbacks::operations() const {
  using G = GDRPPopupCallbacks;
  static const auto table = engine::OperationTable::Of<G>(
      "GDRPPopupCallbacks", {{"OnPrivacyButtonClicked", &G::OnPrivacyButtonClicked},
                             {"AcceptedButtonClicked", &G::AcceptedButtonClicked},
                             {"OnOkButtonClicked", &G::OnOkButtonClicked}});
  return table;
}

// A fresh install gets an explicit "not answered yet".
void GDRPPopupCallbacks::OnFirstFrame() {
  engine::SettingsStore& prefs = engine::Prefs();
  if (!prefs.HasKey(keys::kGDRPEnable)) prefs.SetInt(keys::kGDRPEnable, 0);
}

void GDRPPopupCallbacks::OnPrivacyButtonClicked() {
  engine::Application().OpenURL(GameConfig::Get().privacyLink);
}

void GDRPPopupCallbacks::AcceptedButtonClicked() {
  SetShown(AccetptButton, false);
  SetShown(AfterAccetpt, true);
  SetShown(OkButton, false);
  SetShown(AfterOk, true);
}

void GDRPPopupCallbacks::OnOkButtonClicked() {
  gameObject().SetActive(false);
  engine::Prefs().SetInt(keys::kGDRPEnable, 1);
  // The player's latest answer holds: this yes replaces a decline given on the consent screen.
  if (engine::Prefs().GetInt(keys::kConsentValue, 0) == 1)
    engine::Prefs().SetInt(keys::kConsentValue, 2);
  // The SDK is started with consent before either load is requested. Loading both kinds now gives
  // a later show a chance to find one ready.
  engine::AdMediation& ads = engine::Ads();
  ads.Initialize(true);
  ads.LoadInterstitial();
  ads.LoadRewardedVideo();
}

}  // namespace game
