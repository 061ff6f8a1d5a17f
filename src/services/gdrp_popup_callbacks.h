#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace game {

// The consent popup, on the boot screen and again in the game scene: a notice with an accept
// control, an OK control and a privacy-policy link. OK stores "GDRPEnable" = 1 and starts the
// ad SDK with consent; it sits on the popup's own object, which OK hides.
class GDRPPopupCallbacks : public engine::Behaviour {
 public:
  engine::GameObject* AccetptButton = nullptr;
  engine::GameObject* AfterAccetpt = nullptr;
  engine::GameObject* OkButton = nullptr;
  engine::GameObject* AfterOk = nullptr;

  const engine::OperationTable& operations() const override;

  void OnPrivacyButtonClicked();
  // Only changes which controls show; stores nothing.
  void AcceptedButtonClicked();
  void OnOkButtonClicked();

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
