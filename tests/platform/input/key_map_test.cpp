/*
 * Checks how key names map to game actions: lookup from key to action and back, what binding a key
 * does to the action that held it, which names are refused, and the return to the defaults. No
 * test shares a map with another, so a binding made in one cannot reach the next.
 */
#include "platform/input/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Keys = std::vector<std::string>;

TEST(KeyMap, DefaultsAnswerTheirActionsWithoutRegardToCase) {
  const KeyMap map;
  const std::pair<const char*, KeyAction> cases[] = {
      {"Up", KeyAction::kJump},     {"w", KeyAction::kJump},    {"DOWN", KeyAction::kSlide},
      {"S", KeyAction::kSlide},     {"Left", KeyAction::kLeft}, {"a", KeyAction::kLeft},
      {"Right", KeyAction::kRight}, {"D", KeyAction::kRight},   {"P", KeyAction::kPause},
      {"Pause", KeyAction::kPause}};
  for (const auto& [key, action] : cases) {
    SCOPED_TRACE(key);
    // A fatal check, since the next line dereferences the optional and an empty one must not be
    // read.
    ASSERT_TRUE(map.ActionOf(key).has_value());
    EXPECT_EQ(*map.ActionOf(key), action);
  }
  for (const char* free : {"Space", "J", "", "Escape"}) EXPECT_FALSE(map.ActionOf(free)) << free;
}

// Each case binds one key to one action on the default map and reads every action's keys.
TEST(KeyMap, BindingTakesTheKeyFromItsHolderAndTradesPlacesWhenThatLeavesItNone) {
  struct Case {
    const char* name;
    KeyAction action;
    const char* key;
    Keys jump, slide, left, right;
  };
  const Case cases[] = {
      {"a free key replaces both defaults",
       KeyAction::kJump,
       "Space",
       {"Space"},
       {"Down", "S"},
       {"Left", "A"},
       {"Right", "D"}},
      {"one of two keys leaves the holder the other",
       KeyAction::kJump,
       "s",
       {"s"},
       {"Down"},
       {"Left", "A"},
       {"Right", "D"}},
      {"a key of its own action keeps only that one",
       KeyAction::kLeft,
       "A",
       {"Up", "W"},
       {"Down", "S"},
       {"A"},
       {"Right", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new map per row, so the expected lists are the defaults changed by one binding.
    KeyMap map;
    // The name is matched without case but kept as given: binding "s" takes "S" from slide, and
    // jump then lists "s".
    EXPECT_TRUE(map.Bind(c.action, c.key));
    EXPECT_EQ(map.KeysOf(KeyAction::kJump), c.jump);
    EXPECT_EQ(map.KeysOf(KeyAction::kSlide), c.slide);
    EXPECT_EQ(map.KeysOf(KeyAction::kLeft), c.left);
    EXPECT_EQ(map.KeysOf(KeyAction::kRight), c.right);
  }
  // Left's only key given to right: left takes right's earlier keys, so no action is keyless.
  KeyMap map;
  ASSERT_TRUE(map.Bind(KeyAction::kLeft, "J"));
  ASSERT_TRUE(map.Bind(KeyAction::kRight, "J"));
  EXPECT_EQ(map.KeysOf(KeyAction::kRight), Keys{"J"});
  // Extra parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(map.KeysOf(KeyAction::kLeft), (Keys{"Right", "D"}));
  EXPECT_EQ(*map.ActionOf("D"), KeyAction::kLeft);
}

TEST(KeyMap, InterfaceKeysAndEmptyNamesCannotBeChosenAndDefaultsComeBack) {
  KeyMap map;
  for (const char* key : {"Escape", "backspace", "Tab", "Return", "Keypad Enter", "F11", ""}) {
    EXPECT_FALSE(map.Bind(KeyAction::kJump, key)) << key;
  }
  EXPECT_TRUE(map.IsDefault(KeyAction::kJump));
  // Jump is never bound here, yet it stops being default because pause takes "Up" from it.
  ASSERT_TRUE(map.Bind(KeyAction::kPause, "Up"));
  EXPECT_FALSE(map.IsDefault(KeyAction::kJump));
  map.RestoreDefaults();
  // The cast needs the actions numbered from 0 without gaps, in the order of their names.
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    const auto action = static_cast<KeyAction>(i);
    EXPECT_TRUE(map.IsDefault(action)) << KeyMap::kActionNames[i];
  }
  EXPECT_EQ(KeyNamesText({"Up", "W"}), "Up / W");
  EXPECT_EQ(KeyMap::ActionNamed("Pause"), KeyAction::kPause);
  EXPECT_FALSE(KeyMap::ActionNamed("fly"));
}

}  // namespace
}  // namespace engine
