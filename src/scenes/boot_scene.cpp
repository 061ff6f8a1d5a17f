// The boot scene: the first thing every launch shows.
#include <memory>

#include "frontend/game_options.h"
#include "frontend/localization_script.h"
#include "frontend/start_banner_loader_scene.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/native_ad_view.h"
#include "platform/sdk/service_pump.h"
#include "platform/ui/focus.h"
#include "scenes/front_layout.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "services/consent.h"
#include "services/gdrp_popup_callbacks.h"
#include "services/ot_ads_manager.h"

namespace game {

namespace {

using engine::GameObject;
using namespace front;
using namespace layout;

// The bar: a dark track with the fill image over it, filled from the left.
engine::Image& BuildBar(engine::Scene& scene, GameObject& screen) {
  GameObject& track = scene.CreateObject("LoadingTrack", &screen);
  Place(track, {0.5f, 0.36f}, {820.0f, 56.0f});
  Background(track, {0.05f, 0.08f, 0.06f, 1.0f}, false).sprite = "round";
  GameObject& fill = scene.CreateObject("fillerImg", &track);
  Fill(fill);
  engine::Image& bar = Background(fill, kGold, false);
  bar.sprite = "round";
  bar.fillMethod = engine::FillMethod::kHorizontal;
  bar.fillAmount = 0.0f;
  return bar;
}

StartBannerLoaderScene& BuildLoadingScreen(engine::Scene& scene, GameObject& canvas) {
  GameObject& screen = scene.CreateObject("LoadingScreen", &canvas);
  Fill(screen);
  Background(screen, {0.10f, 0.18f, 0.12f, 1.0f}, false);
  auto& loader = screen.AddComponent<StartBannerLoaderScene>();
  GameObject& title = scene.CreateObject("ui:title", &screen);
  Place(title, {0.5f, 0.72f}, {1000.0f, 200.0f});
  LabelAsIs(title, "Meadow Dash", 130.0f, kGold);  // the game's name, in every language
  TextAt(screen, "ui:loading", "Loading...", {0.5f, 0.41f}, {800.0f, 90.0f}, 56.0f);
  loader.fillerImg = &BuildBar(scene, screen);
  GameObject& native = scene.CreateObject("nativeAD_GB", &screen);
  Place(native, {0.5f, 0.16f}, {900.0f, 300.0f});
  native.AddComponent<engine::NativeAdView>().SetEnabled(false);
  native.SetActive(false);
  loader.nativeAD_GB = &native;
  return loader;
}

// The popup card's rows (fractions of its 1300 height): 132-high controls with more than 50
// reference pixels clear between them.
constexpr glm::vec2 kControl{700.0f, 132.0f};
constexpr float kAcceptRow = 0.37f;
constexpr float kOkRow = 0.225f;
constexpr float kPrivacyRow = 0.08f;
// With larger text (from 125% on, as the card) the card is nearly the screen's height and its
// controls wider and higher, the privacy link with room for two lines; rows are reference
// pixels above the card's foot.
constexpr glm::vec2 kLargeCard{1080.0f, 1840.0f};
constexpr glm::vec2 kLargeControl{960.0f, 190.0f};
constexpr float kLargeAcceptRow = 650.0f;
constexpr float kLargeOkRow = 400.0f;
constexpr float kLargePrivacyRow = 150.0f;

// A place at 100% text, and another one as soon as the text is larger.
void PlaceLarger(GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 anchor150,
                 glm::vec2 size150) {
  Scaled(object, [=](GameObject& o, float scale) {
    if (scale > 1.0f) {
      Place(o, anchor150, size150);
    } else {
      Place(o, anchor, size);
    }
  });
}

void PlaceRow(GameObject& object, float row, float largeRow, glm::vec2 size = kControl) {
  PlaceLarger(object, {0.5f, row}, size, {0.5f, largeRow / kLargeCard.y}, kLargeControl);
}

// The popup's first view shows the unticked accept box and a greyed OK; ticking it shows the
// ticked box and the live OK, which confirms.
void BuildPopupControls(engine::Scene& scene, GameObject& card, GDRPPopupCallbacks& popup) {
  engine::Button& accept = ButtonAt(card, "AccetptButton", "[  ]  I accept", "GDRPPopupCallbacks",
                                    "AcceptedButtonClicked", {0.5f, kAcceptRow}, kBlue, kControl);
  PlaceRow(accept.gameObject(), kAcceptRow, kLargeAcceptRow);
  popup.AccetptButton = &accept.gameObject();
  GameObject& ticked = scene.CreateObject("AfterAccetpt", &card);
  PlaceRow(ticked, kAcceptRow, kLargeAcceptRow);
  Background(ticked, kBlue, false).sprite = "round";
  Label(ticked, "[x]  I accept", 58.0f);
  ticked.SetActive(false);
  popup.AfterAccetpt = &ticked;
  engine::Button& greyOk =
      ButtonAt(card, "OkButton", "OK", "", "", {0.5f, kOkRow}, kGrey, kControl);
  PlaceRow(greyOk.gameObject(), kOkRow, kLargeOkRow);
  greyOk.interactable = false;
  popup.OkButton = &greyOk.gameObject();
  engine::Button& ok = ButtonAt(card, "AfterOk", "OK", "GDRPPopupCallbacks", "OnOkButtonClicked",
                                {0.5f, kOkRow}, kGreen, kControl);
  PlaceRow(ok.gameObject(), kOkRow, kLargeOkRow);
  ok.alsoOnClick.push_back({"StartBannerLoaderScene", "NextScreen", {}});
  ok.gameObject().SetActive(false);
  popup.AfterOk = &ok.gameObject();
  engine::Button& privacy =
      ButtonAt(card, "PrivacyButton", "Privacy policy", "GDRPPopupCallbacks",
               "OnPrivacyButtonClicked", {0.5f, kPrivacyRow}, kShade, {560.0f, kControl.y});
  PlaceRow(privacy.gameObject(), kPrivacyRow, kLargePrivacyRow, {560.0f, kControl.y});
}

GameObject& BuildPopup(engine::Scene& scene, GameObject& canvas) {
  GameObject& popup = scene.CreateObject("gdpr", &canvas);
  popup.MarkPanel("gdpr");
  SetLayer(popup, Layer::kOffers);
  Fill(popup);
  Background(popup, kShade);
  auto& callbacks = popup.AddComponent<GDRPPopupCallbacks>();
  GameObject& card = scene.CreateObject("ui:card", &popup);
  // With larger text the card takes nearly the whole screen, and the notice most of it; the
  // title, two lines as soon as it is larger in some languages, the card's whole width.
  PlaceLarger(card, {0.5f, 0.5f}, {960.0f, 1300.0f}, {0.5f, 0.5f}, kLargeCard);
  Background(card, kCard).sprite = "round";
  PlaceLarger(TextAt(card, "ui:title", "Your privacy", {0.5f, 0.9f}, {900.0f, 140.0f}, 84.0f, kGold)
                  .gameObject(),
              {0.5f, 0.9f}, {900.0f, 140.0f}, {0.5f, 0.91f}, {1076.0f, 300.0f});
  // The notice in lines as wide as the card, as many as its words take.
  GameObject& holder = scene.CreateObject("ui:notice", &card);
  PlaceLarger(holder, {0.5f, 0.64f}, {860.0f, 520.0f}, {0.5f, 0.62f}, {1040.0f, 760.0f});
  Label(holder, Consent::kBuiltInNotice, 42.0f).align = engine::TextAlign::kLeft;
  BuildPopupControls(scene, card, callbacks);
  return popup;
}

}  // namespace

std::unique_ptr<engine::Scene> BuildBootScene() {
  auto scene = std::make_unique<engine::Scene>("boot");
  // The player's reduced motion, text size and keys hold from the first screen on.
  if (engine::Runtime::Exists()) GameOptions::ApplyStored();
  // And the language chosen before: the loading screen and the consent popup speak it too.
  if (engine::Runtime::Exists()) LocalizationScript::ApplyStored();
  GameObject& canvas = scene->CreateObject("Canvas");
  LocalizationScript::ApplyDirection(*scene);
  scene->CreateObject("FocusNavigation").AddComponent<engine::ui::FocusNavigation>();
  StartBannerLoaderScene& loader = BuildLoadingScreen(*scene, canvas);
  loader.gdpr = &BuildPopup(*scene, canvas);
  // After the screen, so that the screen's hide on unload still finds the ad manager.
  scene->CreateObject("ServicePump").AddComponent<engine::ServicePump>();
  scene->CreateObject("OTAdsManager").AddComponent<OTAdsManager>();
  return scene;
}

}  // namespace game
