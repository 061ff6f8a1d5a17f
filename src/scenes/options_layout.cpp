#include "scenes/options_layout.h"

#include <string>

#include "frontend/game_options.h"
#include "platform/ui/widgets.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "scenes/ui_palette.h"

namespace game {

namespace {

using engine::GameObject;
using engine::KeyAction;
using namespace layout;

const glm::vec4 kCard{0.13f, 0.16f, 0.30f, 1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kRow{0.20f, 0.24f, 0.42f, 1.0f};
using ui_palette::kBlue;
using ui_palette::kRed;

constexpr float kRowFont = 54.0f;

// A switch row: the box at its left, its words beside it.
engine::Toggle& SwitchRow(GameOptions& options, GameObject& screen, const char* name,
                          const char* phrase, const char* operation, float y) {
  GameObject& row = screen.scene().CreateObject(name, &screen);
  Place(row, {0.5f, y}, {940.0f, 120.0f});
  Picture(row, kRow, "round", true);
  auto& toggle = row.AddComponent<engine::Toggle>();
  toggle.isOn = false;
  toggle.onChange = {"GameOptions", operation, {}};
  GameObject& words = screen.scene().CreateObject("ui:label", &row);
  Stretch(words, {0.16f, 0.0f}, {0.97f, 1.0f});
  Label(words, phrase, kRowFont).align = engine::TextAlign::kLeft;
  return toggle;
}

// A key row: what the key does on the left, the button showing its keys on the right.
void KeyRow(GameOptions& options, GameObject& screen, KeyAction action, const char* phrase,
            float y) {
  const auto index = static_cast<std::size_t>(action);
  const std::string actionName(engine::KeyMap::kActionNames[index]);
  GameObject& caption = screen.scene().CreateObject("ui:caption", &screen);
  Place(caption, {0.27f, y}, {460.0f, 110.0f});
  options.keyCaptions[index] = &Label(caption, phrase, kRowFont);
  options.keyCaptions[index]->align = engine::TextAlign::kLeft;
  std::string name = "Key" + actionName;
  name[3] = static_cast<char>(name[3] - 'a' + 'A');
  engine::Button& button = ButtonAt(screen, name, "", "GameOptions", "ListenForKey", {0.74f, y},
                                    kBlue, {460.0f, 110.0f});
  button.onClick.arg = actionName;
  options.keyTexts[index] = button.gameObject().GetComponent<engine::Text>();
  options.keyTexts[index]->fontSize = kRowFont;
}

void BuildScreen(engine::Scene& scene, GameObject& canvas, GameOptions& options) {
  GameObject& screen = HiddenPanel(scene, "OptionsScreen", &canvas);
  SetLayer(screen, Layer::kScreens);
  Fill(screen);
  Picture(screen, kCard, "", true);  // opaque: nothing of the menu shows through or takes taps
  options.OptionsScreen = &screen;
  GameObject& title = scene.CreateObject("ui:title", &screen);
  Place(title, {0.58f, 0.945f}, {640.0f, 120.0f});
  Label(title, "Options", 84.0f, kGold);
  engine::Button& back = ButtonAt(screen, "ui:Back", "", "GameOptions", "CloseOptions",
                                  {0.15f, 0.945f}, kRed, {280.0f, 132.0f});
  Label(back.gameObject(), "Back", 52.0f);
  options.reducedMotionToggle =
      &SwitchRow(options, screen, "ReducedMotion", "Reduced motion", "SetReducedMotion", 0.865f);
  options.tapSteeringToggle = &SwitchRow(options, screen, "TapSteering", "Tap the sides to steer",
                                         "SetTapSteering", 0.795f);
  engine::Button& size = ButtonAt(screen, "TextScale", "", "GameOptions", "NextTextScale",
                                  {0.5f, 0.725f}, kRow, {940.0f, 120.0f});
  options.textScaleText = size.gameObject().GetComponent<engine::Text>();
  options.textScaleText->fontSize = kRowFont;
  GameObject& heading = scene.CreateObject("ui:keys", &screen);
  Place(heading, {0.5f, 0.66f}, {940.0f, 90.0f});
  Label(heading, "Keys", 60.0f, kGold);
  const std::pair<KeyAction, const char*> rows[] = {{KeyAction::kJump, "Jump"},
                                                    {KeyAction::kSlide, "Slide"},
                                                    {KeyAction::kLeft, "Left"},
                                                    {KeyAction::kRight, "Right"},
                                                    {KeyAction::kPause, "Pause"}};
  float y = 0.595f;
  for (const auto& [action, phrase] : rows) {
    KeyRow(options, screen, action, phrase, y);
    y -= 0.065f;
  }
  engine::Button& restore = ButtonAt(screen, "RestoreKeys", "", "GameOptions", "RestoreKeys",
                                     {0.5f, 0.27f}, kRed, {700.0f, 110.0f});
  Label(restore.gameObject(), "Default keys", kRowFont);
}

}  // namespace

void BuildOptions(engine::Scene& scene, GameObject& canvas) {
  auto& options = scene.CreateObject("GameOptions").AddComponent<GameOptions>();
  BuildScreen(scene, canvas, options);
}

void WriteOptionsSnapshot(engine::Json& snapshot) {
  if (GameOptions* options = GameOptions::Instance) options->WriteSnapshot(snapshot);
}

}  // namespace game
