#include "services/consent.h"

#include <array>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "platform/ui/widgets.h"
#include "progress/settings_keys.h"

namespace game {

bool Consent::firstRunOnly = true;
std::uint64_t Consent::launch_ = 0;

namespace {
constexpr int kDeclined = 1;
constexpr int kAccepted = 2;

void SetShown(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The frame sits a little outside the button it marks, but not outside the card they are on
// (a button at the card's edge, which may be the screen's, is framed on its other sides).
void FrameAround(engine::GameObject& frame, engine::GameObject& button) {
  const auto* target = button.GetComponent<engine::RectTransform>();
  auto* rt = frame.GetComponent<engine::RectTransform>();
  if (target == nullptr || rt == nullptr) return;
  constexpr float kMargin = 12.0f;
  rt->anchorMin = target->anchorMin;
  rt->anchorMax = target->anchorMax;
  rt->offsetMin = target->offsetMin - glm::vec2(kMargin);
  rt->offsetMax = target->offsetMax + glm::vec2(kMargin);
  // The card's size is known where it is a box about a point and the frame's anchor a point.
  const engine::GameObject* card = frame.parentObject();
  const auto* cardRect = card != nullptr ? card->GetComponent<engine::RectTransform>() : nullptr;
  if (cardRect == nullptr || cardRect->anchorMin != cardRect->anchorMax ||
      rt->anchorMin != rt->anchorMax)
    return;
  const glm::vec2 size = cardRect->offsetMax - cardRect->offsetMin;
  const glm::vec2 from = rt->anchorMin * size;  // the anchor, from the card's bottom left
  rt->offsetMin = glm::max(rt->offsetMin, -from);
  rt->offsetMax = glm::min(rt->offsetMax, size - from);
}
}  // namespace

int ConsentInForce() {
  const engine::SettingsStore& prefs = engine::Prefs();
  if (prefs.GetInt(keys::kConsentValue, 0) == kDeclined) return kDeclined;
  return prefs.GetInt(keys::kGDRPEnable, 0) == 1 ? kAccepted : kDeclined;
}

bool LooksLikeWebPage(const std::string& text) {
  static constexpr std::array<std::string_view, 4> kMarks{"head", "div", "element", "script"};
  for (std::string_view mark : kMarks) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

const engine::OperationTable& Consent::operations() const {
  using C = Consent;
  static const auto table =
      engine::OperationTable::Of<C>("Consent", {{"ConsentAccepted", &C::ConsentAccepted},
                                                {"ConsentDeclined", &C::ConsentDeclined},
                                                {"PrivacyPolicy", &C::PrivacyPolicy},
                                                {"OpenFromMenu", &C::OpenFromMenu},
                                                {"getTextFromWeb", &C::getTextFromWeb},
                                                {"configureConsent", &C::configureConsent}});
  return table;
}

// The flag lives for one launch: the application's quit sets it back, as does a new launch.
void Consent::BeginLaunchIfNew() {
  const std::uint64_t launch = engine::Application().launch();
  if (launch_ == launch) return;
  launch_ = launch;
  firstRunOnly = true;
}

void Consent::OnFirstFrame() {
  BeginLaunchIfNew();
  appPackage = engine::Application().identifier();
  if (openedFromMenu_) return;  // the player's opening has prepared it
  if (Heading != nullptr) engine::SetWords(*Heading, "Consent Required!");
  const int answer = getConsentValue();
  if (firstRunOnly || answer == kDeclined) {
    firstRunOnly = false;
    PrepareNotice();
  }
  if (answer == kAccepted) {
    gameObject().SetActive(false);
    InitEveryThingAfterConsent(kAccepted);
  }
}

void Consent::OnDestroyed() {
  if (!engine::Application().quitRequested()) return;
  firstRunOnly = true;
  engine::Log::Info("Consent Destroyed.");
}

// Not the start-of-launch decision: an accepted player opening it sees it too, and a fetch
// still running from an earlier opening goes on and shows the buttons when it ends.
void Consent::OpenFromMenu() {
  BeginLaunchIfNew();
  openedFromMenu_ = true;
  if (Heading != nullptr) engine::SetWords(*Heading, "Your privacy choice");
  gameObject().SetActive(true);
  if (request_ != nullptr) return;
  if (firstRunOnly) {
    firstRunOnly = false;
    PrepareNotice();
  } else {
    ShowNotice();
  }
}

void Consent::PrepareNotice() {
  if (engine::Application().networkReachable()) {
    StartRoutine(GetTextFromWWW());
  } else {
    ShowNotice();
  }
}

void Consent::ShowNotice() {
  // The built-in notice is in the player's language; a fetched one shows as it came.
  if (mText != nullptr && PolicyText == kBuiltInNotice) {
    engine::SetWords(*mText, kBuiltInNotice);
  } else if (mText != nullptr) {
    engine::SetAsIs(*mText, PolicyText);
  }
  enableAllButtons();
  MarkAnswerInForce();
}

void Consent::MarkAnswerInForce() {
  if (CurrentAnswerMark == nullptr) return;
  const int answer = getConsentValue();
  engine::GameObject* button = nullptr;
  if (answer == kAccepted || answer == kDeclined || openedFromMenu_)
    button = ConsentInForce() == kAccepted ? AcceptButton : DeclineButton;
  CurrentAnswerMark->SetActive(button != nullptr);
  if (button != nullptr) FrameAround(*CurrentAnswerMark, *button);
}

// The frame that finds the request done shows its outcome; no frame waits for it.
engine::Routine Consent::GetTextFromWWW() {
  request_ = engine::Application().RequestText(privacyTextLink);
  while (!request_->done()) co_await engine::NextFrame();
  const std::shared_ptr<engine::TextRequest> request = std::move(request_);
  if (!request->ok()) {
    engine::Log::Info("There was");
    engine::Log::Info("Consent: the notice could not be fetched: " + request->error());
  } else if (IsBlank(request->text())) {
    engine::Log::Info("Consent: the fetched notice is empty; the built-in one shows");
  } else if (LooksLikeWebPage(request->text())) {
    engine::Log::Info("Consent: the fetched notice looks like a web page; the built-in one shows");
  } else {
    PolicyText = request->text();
  }
  ShowNotice();
}

void Consent::getTextFromWeb() { StartRoutine(GetTextFromWWW()); }

void Consent::configureConsent() { appPackage = engine::Application().identifier(); }

void Consent::enableAllButtons() {
  SetShown(AcceptButton, true);
  SetShown(DeclineButton, true);
  SetShown(PrivacyPolicyButton, true);
}

void Consent::ConsentAccepted() {
  setContentValue(kAccepted);
  // A yes here is also the popup's yes: a withdrawal is not asked about again at the next start.
  if (engine::Prefs().GetInt(keys::kGDRPEnable, 0) != 1)
    engine::Prefs().SetInt(keys::kGDRPEnable, 1);
  gameObject().SetActive(false);
  InitEveryThingAfterConsent(kAccepted);
  engine::Log::Info("Consent Accepted.");
}

void Consent::ConsentDeclined() {
  setContentValue(kDeclined);
  gameObject().SetActive(false);
  InitEveryThingAfterConsent(kDeclined);
  engine::Log::Info("Consent Declined.");
}

void Consent::PrivacyPolicy() { engine::Application().OpenURL(privacyLink); }

int Consent::getConsentValue() {
  const int value = engine::Prefs().GetInt(keys::kConsentValue, 0);
  engine::Log::Info("Consent Value is " + std::to_string(value));
  return value;
}

void Consent::setContentValue(int status) {
  engine::Prefs().SetInt(keys::kConsentValue, status);
  engine::Log::Info("Consent Set to Status.");
}

void Consent::InitEveryThingAfterConsent(int ConsentValue) {
  engine::Log::Info("InitEveryThingAfterConsent");
  if (ConsentValue == kAccepted || ConsentValue == kDeclined) {
    const bool consent = ConsentValue == kAccepted;
    engine::AdMediation& ads = engine::Ads();
    ads.Initialize(consent);
    ads.LoadRewardedVideo();
    ads.LoadInterstitial();
    engine::Log::Info(consent ? "Status is True" : "Status is False");
  }
  initializeThirdParties();
  engine::Log::Info("Init with Value: " + std::to_string(ConsentValue));
}

// One more success handler per call, as the SDK's event keeps every subscription.
void Consent::initializeThirdParties() {
  engine::Ads().events().initialised.Add(this, "OnInitialised",
                                         [] { engine::Ads().LoadRewardedVideo(); });
}

}  // namespace game
