#include "run/tutorial_manager.h"

#include "platform/core/runtime.h"
#include "progress/settings_keys.h"

namespace game {

TutorialManager* TutorialManager::Instance = nullptr;
int TutorialManager::Setvalue = 0;

const engine::OperationTable& TutorialManager::operations() const {
  using T = TutorialManager;
  static const auto table =
      engine::OperationTable::Of<T>("TutorialManager",
                                    {{"JumpText", &T::JumpText},
                                     {"SlideText", &T::SlideText},
                                     {"TiltLeftRight", &T::TiltLeftRight},
                                     {"DisAbleText", &T::DisAbleText},
                                     {"HideOnGameOver", &T::HideOnGameOver},
                                     {"TutorailOff", &T::TutorailOff},
                                     {"StartTutorail", &T::StartTutorail}},
                                    [] { return static_cast<engine::Behaviour*>(Instance); });
  return table;
}

void TutorialManager::OnCreate() {
  engine::SettingsStore& prefs = engine::Prefs();
  prefs.SetInt(keys::kUtility, 0);
  Instance = this;
  if (!prefs.HasKey(value)) {
    prefs.SetInt(value, 0);
  } else if (prefs.GetInt(value) != 0) {
    isTutorialPlay = false;
  } else {
    slide = jump = tilt = isTutorialPlay = true;
  }
  Setvalue = countValue();
}

void TutorialManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

int TutorialManager::countValue() const { return engine::Prefs().GetInt(keys::kSETCOUNT); }

void TutorialManager::SetCountValue(int count) { engine::Prefs().SetInt(keys::kSETCOUNT, count); }

// One prompt at a time: the prompts stand in one place, and a second one within the first's
// time takes its place instead of showing through it (arrows and keys over each other). The
// first one's hiding still ends both.
void TutorialManager::Flash(engine::GameObject* prompt) {
  if (!isTutorialPlay) return;
  engine::GameObject* const prompts[] = {LeftRight, DownArrow ? &DownArrow->gameObject() : nullptr,
                                         upArrow ? &upArrow->gameObject() : nullptr};
  for (engine::GameObject* other : prompts)
    if (other != nullptr && other != prompt && other->activeSelf()) other->SetActive(false);
  if (prompt != nullptr) prompt->SetActive(true);
  Invoke("DisAbleText", kPromptTime);
}

void TutorialManager::JumpText() { Flash(upArrow ? &upArrow->gameObject() : nullptr); }
void TutorialManager::SlideText() { Flash(DownArrow ? &DownArrow->gameObject() : nullptr); }
void TutorialManager::TiltLeftRight() { Flash(LeftRight); }

void TutorialManager::DisAbleText() {
  if (LeftRight != nullptr) LeftRight->SetActive(false);
  if (DownArrow != nullptr) DownArrow->gameObject().SetActive(false);
  if (upArrow != nullptr) upArrow->gameObject().SetActive(false);
}

void TutorialManager::HideOnGameOver() { DisAbleText(); }

void TutorialManager::TutorailOff() {
  engine::Prefs().SetInt(value, 1);
  isTutorialPlay = false;
}

// Runs at a run's start, a revive and a restart; the prompts need nothing then.
void TutorialManager::StartTutorail() {}

void TutorialManager::WriteSnapshot(engine::Json& snapshot) const {
  snapshot["tutorial"] = {
      {"slide", slide}, {"jump", jump}, {"tilt", tilt}, {"isTutorialPlay", isTutorialPlay}};
}

}  // namespace game
