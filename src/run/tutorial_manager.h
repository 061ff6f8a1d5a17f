#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/ui/widgets.h"

namespace game {

// The first-run tutorial: each of the three gesture prompts flashes for 2 s the first time in
// a launch that the runner passes its volume (_Utility); once all three were shown in one
// launch, the tutorial is done for good under the key `value`.
class TutorialManager : public engine::Behaviour {
 public:
  static TutorialManager* Instance;  // set on creation
  static int Setvalue;               // "SETCOUNT" as read on creation; nothing reads it

  engine::Image* upArrow = nullptr;         // jump prompt
  engine::Image* DownArrow = nullptr;       // slide prompt
  engine::GameObject* LeftRight = nullptr;  // tilt prompt
  bool slide = true;                        // still to be shown in this launch
  bool jump = true;
  bool tilt = true;
  bool isTutorialPlay = true;  // prompts are shown at all
  std::string value = "Tutorial";

  static constexpr double kPromptTime = 2.0;

  const engine::OperationTable& operations() const override;

  void JumpText();
  void SlideText();
  void TiltLeftRight();
  void DisAbleText();
  void HideOnGameOver();
  void TutorailOff();
  void StartTutorail();

  int countValue() const;
  void SetCountValue(int count);

  // The snapshot's tutorial field.
  void WriteSnapshot(engine::Json& snapshot) const;

 protected:
  // Once, on creation: becomes Instance and reads or creates the stored state.
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  static constexpr int kPrompts = 3;  // the jump's, the slide's and the steering's
  engine::GameObject* Prompt(int which) const;
  void Flash(engine::GameObject* prompt);
};

}  // namespace game
