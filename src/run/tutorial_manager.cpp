#include "run/tutorial_manager.h"

#include "platform/core/runtime.h"
#include "platform/ui/canvas_group.h"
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

namespace {

// How much of a prompt shows on screen (all of it, or none while a newer one takes its place).
void Opacity(engine::GameObject* prompt, float alpha) {
  if (prompt == nullptr) return;
  auto* group = prompt->GetComponent<engine::CanvasGroup>();
  if (group == nullptr) group = &prompt->AddComponent<engine::CanvasGroup>();
  group->alpha = alpha;
}

}  // namespace

engine::GameObject* TutorialManager::Prompt(int which) const {
  switch (which) {
    case 0: return upArrow ? &upArrow->gameObject() : nullptr;
    case 1: return DownArrow ? &DownArrow->gameObject() : nullptr;
    default: return LeftRight;
  }
}

// The prompts stand in one place: a second one within the first's time is shown over it, and
// the first, still shown until its time hides both, is not drawn meanwhile (the arrows and keys
// would show through each other).
void TutorialManager::Flash(engine::GameObject* prompt) {
  if (!isTutorialPlay) return;
  for (int which = 0; which < kPrompts; ++which) {
    engine::GameObject* other = Prompt(which);
    if (other != nullptr && other != prompt && other->activeSelf()) Opacity(other, 0.0f);
  }
  if (prompt != nullptr) {
    Opacity(prompt, 1.0f);
    prompt->SetActive(true);
  }
  Invoke("DisAbleText", kPromptTime);
}

void TutorialManager::JumpText() { Flash(upArrow ? &upArrow->gameObject() : nullptr); }
void TutorialManager::SlideText() { Flash(DownArrow ? &DownArrow->gameObject() : nullptr); }
void TutorialManager::TiltLeftRight() { Flash(LeftRight); }

void TutorialManager::DisAbleText() {
  for (int which = 0; which < kPrompts; ++which) {
    if (engine::GameObject* prompt = Prompt(which)) prompt->SetActive(false);
  }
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
