#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/trace.h"
#include "platform/input/key_map.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// The player's options, each kept under a key of its own in the settings store and put to work
// at once: reduced motion (the desktop's preference until the player chooses), the size of the
// interface's text, steering by taps on the screen's halves, and the desktop keys of jump,
// slide, left, right and pause. Also the Options screen's behaviour: its labels follow the
// options, and a key button waits for the next key pressed (the back key stops the wait).
class GameOptions : public engine::Behaviour {
 public:
  static GameOptions* Instance;  // set on creation

  static constexpr std::array<int, 3> kTextScales = {100, 125, 150};  // percent

  // The Options screen and what it shows; any may be missing (a test's bare scene).
  engine::GameObject* OptionsScreen = nullptr;
  engine::Toggle* reducedMotionToggle = nullptr;
  engine::Toggle* tapSteeringToggle = nullptr;
  engine::Text* textScaleText = nullptr;
  std::array<engine::Text*, engine::kKeyActionCount> keyTexts{};
  std::array<engine::Text*, engine::kKeyActionCount> keyCaptions{};
  std::array<engine::Text*, 3> promptKeys{};  // under the tutorial's jump, slide and steer prompts

  const engine::OperationTable& operations() const override;

  bool reducedMotion() const { return reducedMotion_; }
  bool tapSteering() const { return tapSteering_; }
  int textScale() const { return textScale_; }
  // The action whose new key is awaited, or none.
  std::optional<engine::KeyAction> listening() const { return listening_; }

  // Operations of the screen's controls.
  void SetReducedMotion(bool on);
  void SetTapSteering(bool on);
  void NextTextScale();  // 100, 125, 150, 100, ...
  void ListenForKey(std::string action);
  void RestoreKeys();
  void CloseOptions();

  // The snapshot's options field.
  void WriteSnapshot(engine::Json& snapshot) const;

  // Reads the stored options into the runtime (reduced motion, text size, key map); a scene
  // without the options manager (the boot scene) calls it when it is built.
  static void ApplyStored();

 protected:
  // Once, on creation: becomes Instance, reads and applies the stored options.
  void OnCreate() override;
  void OnDestroyed() override;
  // Every frame: a key for the awaited action, the labels.
  void OnFrame() override;

 private:
  void Load();
  void ListenFrame();
  void Bind(engine::KeyAction action, const std::string& key);
  void StoreKeys() const;
  void StopListening();
  void ShowState();

  bool reducedMotion_ = false;
  bool tapSteering_ = false;
  int textScale_ = 100;
  std::optional<engine::KeyAction> listening_;
  bool dirty_ = true;
};

// How a key reads to the player: the arrows as arrows, other keys by their name.
std::string KeyText(const std::string& key);

}  // namespace game
