#include "services/consent.h"

#include <array>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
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
}  // namespace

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
  if (Heading != nullptr) engine::SetWords(*Heading, "Consent Required!");
  appPackage = engine::Application().identifier();
  const int answer = getConsentValue();
  if (firstRunOnly || answer == kDeclined) {
    firstRunOnly = false;
    if (engine::Application().networkReachable()) {
      StartRoutine(GetTextFromWWW());
    } else {
      ShowNotice();
    }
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

void Consent::ShowNotice() {
  // The built-in notice is in the player's language; a fetched one is shown as it came.
  if (mText != nullptr && PolicyText == kBuiltInNotice) engine::SetWords(*mText, PolicyText);
  if (mText != nullptr && PolicyText != kBuiltInNotice) engine::SetAsIs(*mText, PolicyText);
  enableAllButtons();
}

// The frame that finds the request done shows its outcome; no frame waits for it.
engine::Routine Consent::GetTextFromWWW() {
  request_ = engine::Application().RequestText(privacyTextLink);
  while (!request_->done()) co_await engine::NextFrame();
  const std::shared_ptr<engine::TextRequest> request = std::move(request_);
  if (!request->ok()) {
    engine::Log::Info("There was");
    engine::Log::Info("Consent: the notice could not be fetched: " + request->error());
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
