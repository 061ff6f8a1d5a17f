#include "scenes/options_layout.h"

#include <string>

#include "frontend/auto_scroll_view.h"
#include "frontend/game_options.h"
#include "platform/ui/focus.h"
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
// The rows stand in a list under the title that scrolls when it is longer than its view:
// places are reference pixels from the list's top at 100% text, and every place, height and
// gap grows with the text. Controls are 132 high (a finger on a small phone) and 156 apart
// (24 clear between them), the list's top 24 under Back at its largest.
constexpr float kListTop = 0.885f;
constexpr float kRowHeight = 132.0f;
constexpr float kRowStep = 156.0f;
constexpr float kListStart = engine::ui::kFocusRingReach;  // the first row's top
// The list's view ends above the band where the menu's native advertisement (and under it the
// banner) can show at the foot: a row scrolled down stays in sight, none is under them.
constexpr float kListBottom = 0.235f;

// How much longer the list is than at 100%: a little more than the text, so that a row's
// words have room for two lines at 125% (150 reference pixels hold two lines of 22 px on a
// small phone only just not).
float Lengthened(float textScale) { return textScale * (1.0f + 0.04f * Larger(textScale)); }

void PlaceInList(GameObject& object, float x, float centreFromTop, glm::vec2 size,
                 float width150 = 0.0f, float x150 = -1.0f) {
  Scaled(object, [=](GameObject& o, float scale) {
    const float width = width150 > 0.0f ? ByText(size.x, width150, scale) : size.x;
    engine::RectTransform& rt = Rect(o);
    rt.anchorMin = rt.anchorMax = {x150 >= 0.0f ? ByText(x, x150, scale) : x, 1.0f};
    const float longer = Lengthened(scale);
    const float centre = -(kListStart + (centreFromTop - kListStart) * longer);
    const glm::vec2 half = glm::vec2(width, size.y * longer) * 0.5f;
    rt.offsetMin = {-half.x, centre - half.y};
    rt.offsetMax = {half.x, centre + half.y};
  });
}

// A switch row: the box at its left, its words beside it.
engine::Toggle& SwitchRow(GameObject& list, const char* name, const char* phrase,
                          const char* operation, float y) {
  GameObject& row = list.scene().CreateObject(name, &list);
  PlaceInList(row, 0.5f, y, {940.0f, kRowHeight}, 1040.0f);
  Picture(row, kRow, "round", true);
  auto& toggle = row.AddComponent<engine::Toggle>();
  toggle.isOn = false;
  toggle.onChange = {"GameOptions", operation, {}};
  GameObject& words = list.scene().CreateObject("ui:label", &row);
  Stretch(words, {0.16f, 0.0f}, {0.97f, 1.0f});
  Label(words, phrase, kRowFont).align = engine::TextAlign::kLeft;
  return toggle;
}

// A key row: what the key does on the left, the button showing its keys on the right.
void KeyRow(GameOptions& options, GameObject& list, KeyAction action, const char* phrase, float y) {
  const auto index = static_cast<std::size_t>(action);
  const std::string actionName(engine::KeyMap::kActionNames[index]);
  GameObject& caption = list.scene().CreateObject("ui:caption", &list);
  // With larger text the caption takes more of the row (a long word of Japanese) and the
  // button a little less.
  PlaceInList(caption, 0.27f, y, {460.0f, kRowHeight}, 600.0f, 0.2917f);
  options.keyCaptions[index] = &Label(caption, phrase, kRowFont);
  options.keyCaptions[index]->align = engine::TextAlign::kLeft;
  std::string name = "Key" + actionName;
  name[3] = static_cast<char>(name[3] - 'a' + 'A');
  engine::Button& button =
      ButtonAt(list, name, "", "GameOptions", "ListenForKey", {0.74f, 0.5f}, kBlue);
  PlaceInList(button.gameObject(), 0.74f, y, {460.0f, kRowHeight}, 425.0f, 0.7801f);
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
  PlaceScaled(title, {0.58f, 0.945f}, {640.0f, 120.0f}, {0.63f, 0.945f}, {760.0f, 150.0f});
  Label(title, "Options", 84.0f, kGold);
  engine::Button& back = ButtonAt(screen, "ui:Back", "", "GameOptions", "CloseOptions",
                                  {0.15f, 0.945f}, kRed, {280.0f, 132.0f});
  PlaceScaled(back.gameObject(), {0.15f, 0.945f}, {280.0f, 132.0f}, {0.15f, 0.945f},
              {280.0f, 180.0f});
  Label(back.gameObject(), "Back", 52.0f);
  GameObject& list = scene.CreateObject("ui:rows", &screen);
  Stretch(list, {0.0f, kListBottom}, {1.0f, kListTop});
  auto& scroll = list.AddComponent<engine::ScrollView>();
  constexpr float kListEnd = 1546.0f;  // the last row's foot and room for its focus ring, at 100%
  Scaled(list, [&scroll](GameObject&, float scale) {
    scroll.contentHeight = kListEnd * Lengthened(scale);
  });
  list.AddComponent<AutoScrollView>()._bar = &scroll;  // opened again, it starts at its top
  options.reducedMotionToggle =
      &SwitchRow(list, "ReducedMotion", "Reduced motion", "SetReducedMotion", 102.0f);
  options.tapSteeringToggle = &SwitchRow(list, "TapSteering", "Tap the sides to steer",
                                         "SetTapSteering", 102.0f + kRowStep);
  engine::Button& size = ButtonAt(list, "TextScale", "", "GameOptions", "NextTextScale",
                                  {0.5f, 0.5f}, kRow, {940.0f, kRowHeight});
  PlaceInList(size.gameObject(), 0.5f, 102.0f + 2.0f * kRowStep, {940.0f, kRowHeight});
  options.textScaleText = size.gameObject().GetComponent<engine::Text>();
  options.textScaleText->fontSize = kRowFont;
  GameObject& heading = scene.CreateObject("ui:keys", &list);
  PlaceInList(heading, 0.5f, 537.0f, {940.0f, 90.0f});
  Label(heading, "Keys", 60.0f, kGold);
  const std::pair<KeyAction, const char*> rows[] = {{KeyAction::kJump, "Jump"},
                                                    {KeyAction::kSlide, "Slide"},
                                                    {KeyAction::kLeft, "Left"},
                                                    {KeyAction::kRight, "Right"},
                                                    {KeyAction::kPause, "Pause"}};
  float y = 660.0f;
  for (const auto& [action, phrase] : rows) {
    KeyRow(options, list, action, phrase, y);
    y += kRowStep;
  }
  engine::Button& restore = ButtonAt(list, "RestoreKeys", "", "GameOptions", "RestoreKeys",
                                     {0.5f, 0.5f}, kRed, {700.0f, kRowHeight});
  PlaceInList(restore.gameObject(), 0.5f, y, {700.0f, kRowHeight}, 1020.0f);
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
