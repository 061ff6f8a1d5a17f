/*
 * Keeps the player's motion, text size, tap steering and key choices in step between the stored
 * settings, the running app and input, and the widgets that show them. A changed option is written
 * to the store and, where the app or the key map uses it, applied there at once; dirty_ is then
 * set, and OnFrame redraws the widgets. Choosing a key can span many frames: ListenForKey starts
 * the wait, OnFrame looks for a key while it lasts, and StopListening ends it, whether a key was
 * bound or not.
 */
#include "frontend/game_options.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"

namespace game {

GameOptions* GameOptions::Instance = nullptr;

namespace {

using engine::KeyAction;
using engine::KeyMap;

// Indexed by KeyAction, so the order here must follow that enum: loading and storing cast the
// index straight to an action.
constexpr std::array<std::string_view, engine::kKeyActionCount> kKeyKeys = {
    keys::kKeyJump, keys::kKeySlide, keys::kKeyLeft, keys::kKeyRight, keys::kKeyPause};
// SetReducedMotion stores only 0 or 1, so -1 tells "never chosen" apart from "chosen off".
constexpr int kAbsent = -1;

// A stored size that is not one of the three reads as the normal size.
int StoredTextScale() {
  const int stored = engine::Prefs().GetInt(keys::kTextScale, 100);
  const auto& scales = GameOptions::kTextScales;
  return std::find(scales.begin(), scales.end(), stored) != scales.end() ? stored : 100;
}

// The player's choice; without one, what the desktop says; without that, off.
bool StoredReducedMotion() {
  const int stored = engine::Prefs().GetInt(keys::kReducedMotion, kAbsent);
  if (stored != kAbsent) return stored != 0;
  return engine::Application().desktopReducedMotion().value_or(false);
}

// The stored keys over the defaults; a key that cannot be bound (empty, reserved, edited in
// by hand) leaves the action its defaults.
void LoadKeyMap(KeyMap& map) {
  // Defaults come first, so bindings from an earlier load do not linger and an action without a
  // usable stored key still has keys.
  map.RestoreDefaults();
  for (std::size_t i = 0; i < kKeyKeys.size(); ++i) {
    const std::string key = engine::Prefs().GetString(kKeyKeys[i]);
    if (!key.empty() && !map.Bind(static_cast<KeyAction>(i), key))
      engine::Log::Warning(fmt::format("options: the stored key '{}' of {} cannot be used", key,
                                       KeyMap::kActionNames[i]));
  }
}

}  // namespace

// Turns the four arrow key names into arrow signs for display; any other name comes back
// unchanged. The result is for showing only: the store and the key map keep the plain names.
std::string KeyText(const std::string& key) {
  static constexpr std::pair<std::string_view, std::string_view> kArrows[] = {
      {"Up", "↑"}, {"Down", "↓"}, {"Left", "←"}, {"Right", "→"}};
  for (const auto& [name, arrow] : kArrows)
    if (key == name) return std::string(arrow);
  return key;
}

const engine::OperationTable& GameOptions::operations() const {
  using G = GameOptions;
  static const auto table =
      engine::OperationTable::Of<G>("GameOptions",
                                    {{"SetReducedMotion", &G::SetReducedMotion},
                                     {"SetTapSteering", &G::SetTapSteering},
                                     {"NextTextScale", &G::NextTextScale},
                                     {"ListenForKey", &G::ListenForKey},
                                     {"RestoreKeys", &G::RestoreKeys},
                                     {"CloseOptions", &G::CloseOptions}},
                                    [] { return Instance; });
  return table;
}

// Pushes the stored choices into the app and the key map without touching any member or widget.
// The size is stored in percent, so 100 becomes a scale of 1.0.
void GameOptions::ApplyStored() {
  engine::App& app = engine::Application();
  app.SetReducedMotion(StoredReducedMotion());
  app.SetTextScale(static_cast<float>(StoredTextScale()) / 100.0f);
  LoadKeyMap(engine::GameInput().keyMap());
}

void GameOptions::OnCreate() {
  Instance = this;
  Load();
}

void GameOptions::OnDestroyed() {
  // A newer instance may have taken over Instance in its OnCreate; the older one must then neither
  // clear it nor end the newer one's wait for a key.
  if (Instance != this) return;
  engine::GameInput().SetListeningForKey(false);
  Instance = nullptr;
}

// Applies the store first, because reducedMotion_ is read back from the app. The widgets are left
// to the next OnFrame through dirty_.
void GameOptions::Load() {
  ApplyStored();
  reducedMotion_ = engine::Application().reducedMotion();
  textScale_ = StoredTextScale();
  tapSteering_ = engine::Prefs().GetInt(keys::kTapSteering, 0) != 0;
  dirty_ = true;
}

// Once this has stored a 0 or 1, the desktop's setting no longer counts at later loads.
void GameOptions::SetReducedMotion(bool on) {
  reducedMotion_ = on;
  engine::Prefs().SetInt(keys::kReducedMotion, on ? 1 : 0);
  engine::Application().SetReducedMotion(on);
  dirty_ = true;
}

void GameOptions::SetTapSteering(bool on) {
  tapSteering_ = on;
  engine::Prefs().SetInt(keys::kTapSteering, on ? 1 : 0);
  dirty_ = true;
}

void GameOptions::NextTextScale() {
  const auto it = std::find(kTextScales.begin(), kTextScales.end(), textScale_);
  // Past the last size it wraps to the first, as it does for a size not in the list. The end test
  // must come first, since it + 1 is not valid at the end.
  const auto next =
      it == kTextScales.end() || it + 1 == kTextScales.end() ? kTextScales.begin() : it + 1;
  textScale_ = *next;
  engine::Prefs().SetInt(keys::kTextScale, textScale_);
  engine::Application().SetTextScale(static_cast<float>(textScale_) / 100.0f);
  dirty_ = true;
}

void GameOptions::ListenForKey(std::string action) {
  const auto named = KeyMap::ActionNamed(action);
  if (!named) {
    engine::Log::Error(
        fmt::format("GameOptions.ListenForKey: no action '{}' (expected jump, "
                    "slide, left, right or pause)",
                    action));
    return;
  }
  // Pressing the waiting button again stops the wait.
  if (listening_ == named) return StopListening();
  // A wait already under way for another action simply moves to this one.
  listening_ = named;
  engine::GameInput().SetListeningForKey(true);
  dirty_ = true;
}

void GameOptions::StopListening() {
  listening_.reset();
  engine::GameInput().SetListeningForKey(false);
  dirty_ = true;
}

void GameOptions::RestoreKeys() {
  // Ending the wait also sets dirty_, which is what gets the restored keys shown; StoreKeys does
  // not set it.
  StopListening();
  engine::GameInput().keyMap().RestoreDefaults();
  StoreKeys();
}

void GameOptions::CloseOptions() {
  StopListening();
  if (OptionsScreen != nullptr) OptionsScreen->SetActive(false);
}

// Each action's key as chosen, or "" for its defaults; an absent key reads as its defaults.
void GameOptions::StoreKeys() const {
  const KeyMap& map = engine::GameInput().keyMap();
  for (std::size_t i = 0; i < kKeyKeys.size(); ++i) {
    const auto action = static_cast<KeyAction>(i);
    // Only the first key of a changed action is stored, matching LoadKeyMap, which binds one key
    // per action.
    const std::string key = map.IsDefault(action) ? std::string() : map.KeysOf(action).front();
    if (engine::Prefs().GetString(kKeyKeys[i]) != key) engine::Prefs().SetString(kKeyKeys[i], key);
  }
}

// A refused key returns early and leaves the wait running, so the player can press another. The
// action is taken by value because StopListening clears listening_.
void GameOptions::Bind(KeyAction action, const std::string& key) {
  if (!engine::GameInput().keyMap().Bind(action, key)) return;
  StoreKeys();
  StopListening();
}

void GameOptions::OnFrame() {
  // The key is handled before the redraw, so a new binding shows in the same frame. The check
  // after it ends the wait when the screen was hidden by some way other than CloseOptions.
  if (listening_) ListenFrame();
  const bool shown = OptionsScreen != nullptr && OptionsScreen->activeInHierarchy();
  if (!shown && listening_) StopListening();
  if (dirty_) ShowState();
}

// The back keys stop the wait; another reserved key (Tab, Enter) is not a choice and is
// passed over; any other key becomes the action's.
void GameOptions::ListenFrame() {
  const std::string& key = engine::GameInput().namedKeyDown();
  if (key.empty()) return;
  if (key == "Escape" || key == "Backspace" || key == "AC Back") return StopListening();
  if (KeyMap::Reserved(key)) return;
  Bind(*listening_, key);
}

// Redraws every assigned widget from the members and the key map; widgets left null are skipped.
// Code that changes what is shown here must set dirty_, or the old state stays on screen.
void GameOptions::ShowState() {
  dirty_ = false;
  if (reducedMotionToggle != nullptr) reducedMotionToggle->isOn = reducedMotion_;
  if (tapSteeringToggle != nullptr) tapSteeringToggle->isOn = tapSteering_;
  if (textScaleText != nullptr) engine::SetWordsOf(*textScaleText, "Text size: {}%", textScale_);
  const KeyMap& map = engine::GameInput().keyMap();
  for (std::size_t i = 0; i < keyTexts.size(); ++i) {
    const auto action = static_cast<KeyAction>(i);
    std::vector<std::string> shown;
    for (const std::string& key : map.KeysOf(action)) shown.push_back(KeyText(key));
    if (keyTexts[i] == nullptr) continue;
    if (listening_ == action)
      engine::SetWords(*keyTexts[i], "Press a key");
    else
      engine::SetAsIs(*keyTexts[i], engine::KeyNamesText(shown));
  }
  // The prompts show the keys of jump, slide and steering (left and right).
  const auto keysOf = [&](KeyAction action) {
    std::vector<std::string> shown;
    for (const std::string& key : map.KeysOf(action)) shown.push_back(KeyText(key));
    return engine::KeyNamesText(shown);
  };
  // Needs an entry for each element of promptKeys, in the same order, because the loop below uses
  // one index for both.
  const std::string prompts[] = {
      keysOf(KeyAction::kJump), keysOf(KeyAction::kSlide),
      fmt::format("{}   {}", keysOf(KeyAction::kLeft), keysOf(KeyAction::kRight))};
  for (std::size_t i = 0; i < promptKeys.size(); ++i)
    if (promptKeys[i] != nullptr) engine::SetAsIs(*promptKeys[i], prompts[i]);
}

// Reports the members and the live key map, not the store. "listening" holds the waiting action's
// name, or an empty string when no wait is on.
void GameOptions::WriteSnapshot(engine::Json& snapshot) const {
  engine::Json keyMap = engine::Json::object();
  const KeyMap& map = engine::GameInput().keyMap();
  for (std::size_t i = 0; i < engine::kKeyActionCount; ++i)
    keyMap[std::string(KeyMap::kActionNames[i])] = map.KeysOf(static_cast<KeyAction>(i));
  snapshot["options"] = {
      {"reducedMotion", reducedMotion_},
      {"textScale", textScale_},
      {"tapSteering", tapSteering_},
      {"keys", keyMap},
      {"listening",
       listening_ ? std::string(KeyMap::kActionNames[static_cast<std::size_t>(*listening_)]) : ""}};
}

}  // namespace game
