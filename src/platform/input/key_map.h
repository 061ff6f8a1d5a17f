#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a desktop key can do in a run.
enum class KeyAction { kJump, kSlide, kLeft, kRight, kPause, kCount };

inline constexpr std::size_t kKeyActionCount = static_cast<std::size_t>(KeyAction::kCount);

// The keys of each action, by the key's name as the keyboard's backend names it ("Up", "W",
// "Space", "Left Shift"); names compare without regard to case. Each action starts with its
// default keys (Up/W jump, Down/S slide, Left/A and Right/D steer, P/Pause pause). A key
// chosen by the player replaces the action's keys; the keys that open, move through and
// close the interface (the back keys, Tab, Enter, F11) cannot be chosen.
class KeyMap {
 public:
  static constexpr std::array<std::string_view, kKeyActionCount> kActionNames = {
      "jump", "slide", "left", "right", "pause"};

  KeyMap();

  static const std::vector<std::string>& Defaults(KeyAction action);
  static std::optional<KeyAction> ActionNamed(std::string_view name);
  // A key that works the interface whatever the map says.
  static bool Reserved(std::string_view key);

  const std::vector<std::string>& KeysOf(KeyAction action) const;
  std::optional<KeyAction> ActionOf(std::string_view key) const;
  bool IsDefault(KeyAction action) const;

  // The action's keys become key alone. An action that held the key gives it up; left with
  // no key, it takes the keys this action had, so the two trade places. Returns false (and
  // changes nothing) for an empty or reserved key.
  bool Bind(KeyAction action, std::string_view key);
  // Every action's default keys again.
  void RestoreDefaults();

 private:
  static std::size_t Index(KeyAction action) { return static_cast<std::size_t>(action); }
  void Remove(std::string_view key, KeyAction except);

  std::array<std::vector<std::string>, kKeyActionCount> keys_;
};

// "Up / W": the keys as a player reads them.
std::string KeyNamesText(const std::vector<std::string>& keys);

}  // namespace engine
