#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/text_request.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace game {

// The consent screen: a notice, fetched as plain text from the web when there is a network,
// with accept, decline and privacy-policy buttons. Its three-state answer lives under
// "ConsentValue": 0 none, 1 declined (asked again at every start), 2 accepted.
class Consent : public engine::Behaviour {
 public:
  static constexpr const char* kBuiltInNotice =
      "To make this game more fun to you we track how to play it. For example we track when you "
      "complete or Fail a specific level.\nWe also want to show you some personalized "
      "Advertisements but we need your consent for it. Please make a choice.";

  std::string appPackage;
  bool enableRemoteValues = false;  // not used
  std::string privacyLink;          // the privacy-policy page (configuration)
  std::string privacyTextLink;      // its plain-text version, fetched on start (configuration)
  static bool firstRunOnly;         // the notice has not been prepared in this launch
  engine::GameObject* AcceptButton = nullptr;
  engine::GameObject* DeclineButton = nullptr;
  engine::GameObject* PrivacyPolicyButton = nullptr;
  std::string PolicyText = kBuiltInNotice;
  engine::Text* mText = nullptr;
  engine::Text* Heading = nullptr;
  engine::GameObject* CurrentAnswerMark = nullptr;  // a frame put behind the answer in force

  const engine::OperationTable& operations() const override;

  // The player opens the screen from the menu: the notice and both answers, whatever she
  // answered before, with the answer in force marked; either answer is taken.
  void OpenFromMenu();

  void ConsentAccepted();
  void ConsentDeclined();
  void PrivacyPolicy();
  int getConsentValue();
  void setContentValue(int status);
  void InitEveryThingAfterConsent(int ConsentValue);
  void initializeThirdParties();
  void getTextFromWeb();
  void configureConsent();
  void enableAllButtons();

 protected:
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  engine::Routine GetTextFromWWW();
  void ShowNotice();
  void PrepareNotice();
  void MarkAnswerInForce();
  bool openedFromMenu_ = false;
  static void BeginLaunchIfNew();
  static std::uint64_t launch_;
  std::shared_ptr<engine::TextRequest> request_;
};

// Whether a downloaded notice looks like a web page rather than plain text: it holds one of
// "head", "div", "element" or "script" (case-sensitive, anywhere, even inside a word).
bool LooksLikeWebPage(const std::string& text);

// The answer the ads run under, 1 (declined) or 2 (accepted): a decline on the consent screen
// holds over the popup's earlier OK, and a withdrawn popup ("GDRPEnable" not 1) is a decline.
int ConsentInForce();

}  // namespace game
