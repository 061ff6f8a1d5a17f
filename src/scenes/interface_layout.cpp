#include "scenes/interface_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/auto_scroll_view.h"
#include "frontend/on_enable_disable_events.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "progress/data_manager.h"
#include "replay/race.h"
#include "replay/replay_controls.h"
#include "run/game_manager.h"
#include "scenes/hud_look.h"
#include "scenes/lang_layout.h"
#include "scenes/layout_kit.h"
#include "scenes/menu_layout.h"
#include "scenes/ui_layers.h"
#include "scenes/ui_palette.h"
#include "store/store_managers.h"

namespace game {

namespace {

using engine::GameObject;
using namespace layout;

const glm::vec4 kCard{0.13f, 0.16f, 0.30f, 1.0f};  // opaque: nothing under a screen shows
const glm::vec4 kShade{0.05f, 0.06f, 0.12f, 0.80f};
const glm::vec4 kSaveMeShade{0.05f, 0.06f, 0.12f, 0.94f};
using ui_palette::kBlue;
using ui_palette::kGreen;
using ui_palette::kRed;
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kPaleGold{1.0f, 0.90f, 0.55f, 1.0f};  // reads on the buttons' blue
const glm::vec4 kTextShadow{0.1f, 0.12f, 0.25f, 0.85f};
const glm::vec4 kDarkOnGold{0.2f, 0.15f, 0.05f, 1.0f};

struct ButtonWiring {
  std::string label;
  std::string className;
  std::string operation;
  glm::vec4 colour = kGreen;
  const char* designLabel = nullptr;  // the design's name of its label, if it has one
};

constexpr float kReferenceHeight = 1920.0f;  // the reference screen's, in reference pixels
// The widest a button grows to with larger text (reference pixels).
constexpr float kWidest = 960.0f;
constexpr float kStays = -1.0f;

// A button's box grows with the text, as high as it asks and as wide up to `widest`. Buttons
// in a column spread from the column's middle (stackY) so that they stay apart.
void PlaceButton(GameObject& object, glm::vec2 anchor, glm::vec2 size, float stackY = kStays,
                 float widest = kWidest) {
  Scaled(object, [=](GameObject& o, float scale) {
    const float y = stackY == kStays ? anchor.y : stackY + (anchor.y - stackY) * scale;
    Place(o, {anchor.x, y}, {std::clamp(size.x * scale, size.x, widest), size.y * scale});
  });
}

engine::Button& MakeButton(GameObject& object, const ButtonWiring& wiring, glm::vec2 anchor,
                           glm::vec2 size = {620.0f, 150.0f}, float stackY = kStays,
                           float widest = kWidest) {
  PlaceButton(object, anchor, size, stackY, widest);
  Background(object, wiring.colour).sprite = "round";
  engine::Text& label = LabelKeeping(object, wiring.label, 64.0f);
  if (wiring.designLabel != nullptr) DesignLabel(label, wiring.designLabel);
  engine::Button& button = ButtonOn(object, "", "");
  button.onClick = {wiring.className, wiring.operation, {}};
  return button;
}

// Where a card's column of buttons (at 0.42 and 0.32) spreads from with larger text: its
// lowest button stays, clear of the advertisement at the foot (0.23), the others move up.
constexpr float kCardButtons = 0.32f;

// Buttons stacked down the lower half of a panel.
std::vector<engine::Button*> AddButtons(engine::Scene& scene, GameObject& panel,
                                        const std::vector<ButtonWiring>& wirings, float top = 0.42f,
                                        float step = 0.1f, glm::vec2 size = {620.0f, 150.0f},
                                        float stackY = kCardButtons) {
  std::vector<engine::Button*> buttons;
  for (std::size_t i = 0; i < wirings.size(); ++i) {
    GameObject& object = scene.CreateObject("ui:" + wirings[i].label, &panel);
    const float y = top - step * static_cast<float>(i);
    buttons.push_back(&MakeButton(object, wirings[i], {0.5f, y}, size, stackY));
  }
  return buttons;
}

engine::Text& Title(engine::Scene& scene, GameObject& panel, const std::string& text,
                    float y = 0.72f, float size = 96.0f) {
  GameObject& title = scene.CreateObject("ui:title", &panel);
  // Room for two lines of larger words.
  PlaceScaled(title, {0.5f, y}, {1000.0f, 200.0f}, {0.5f, y}, {1040.0f, 360.0f});
  return Label(title, text, size, kGold);
}

// A panel over the whole screen with a title and its buttons.
GameObject* Card(engine::Scene& scene, const char* name, const std::string& title,
                 const std::vector<ButtonWiring>& buttons, glm::vec4 colour = kCard) {
  GameObject* panel = Named(scene, name);
  if (panel == nullptr) return nullptr;
  Fill(*panel);
  Background(*panel, colour);
  Title(scene, *panel, title);
  AddButtons(scene, *panel, buttons);
  return panel;
}

// A panel that leaves the screen below `bottom` clear, so that the world shows there: its
// backing covers only the part above, and the whole panel still takes the touches.
GameObject* CardAbove(engine::Scene& scene, const char* name, float bottom, glm::vec4 colour) {
  GameObject* panel = Named(scene, name);
  if (panel == nullptr) return nullptr;
  Fill(*panel);
  Background(*panel, glm::vec4(0.0f));
  GameObject& backing = scene.CreateObject("ui:backing", panel);
  backing.transform().SetAsFirstSibling();  // behind the words the panel already holds
  Stretch(backing, {0.0f, bottom}, {1.0f, 1.0f});
  Background(backing, colour, false);
  return panel;
}

const std::string kGm = "_GameManager";

// Not a panel the managers hold: the pause button opens it, its buttons close it.
GameObject& MakePausePanel(engine::Scene& scene) {
  GameObject& panel = scene.CreateObject("PausePanel", Named(scene, "Canvas"));
  panel.SetActive(false);
  SetLayer(panel, Layer::kRun);
  Fill(panel);
  Background(panel, kShade);
  // The pause sign, the same in every language.
  engine::SetAsIs(Title(scene, panel, "", 0.75f), "II");
  // Above the native advertisement that the pause dialogue shows at the bottom.
  for (engine::Button* button : AddButtons(
           scene, panel,
           {{"Resume", kGm, "ResumeGame", kGreen, "_ResumeButtonText_PauseMenu"},
            {"Restart", kGm, "RestartCallBackAfterLoading", kBlue, "_RestartButtonText_PauseMenu"},
            {"Main menu", kGm, "ReturnToMainMenu", kRed, "_HomeButtonText_PauseMenu"}},
           0.6f, 0.1f, {620.0f, 150.0f}, 0.5f))
    button->hide = &panel;
  return panel;
}

void LayOutTexts(engine::Scene& scene, GameObject& panel, const std::vector<const char*>& names,
                 float top = 0.62f, float height = 90.0f, float largeTop = kStays) {
  float y = top;
  for (const char* name : names) {
    if (GameObject* object = Named(scene, name)) {
      const float at = y;
      Scaled(*object, [=](GameObject& o, float scale) {
        Place(o, {0.5f, ByText(at, largeTop == kStays ? at : largeTop, scale)},
              ByText({900.0f, height}, {1000.0f, height * 1.5f}, scale));
      });
      LabelKeeping(*object, "", 60.0f);
      y -= 0.05f;
    }
  }
  (void)panel;
}

struct Captioned {
  const char* value;    // the object showing the number
  const char* caption;  // the phrase saying what it is
  const char* designLabel = nullptr;
};

// Values with a caption on their left: the caption reads what the number is. With larger
// text the lines are higher and further apart, the first at largeTop.
void LayOutCaptioned(engine::Scene& scene, const std::vector<Captioned>& rows, float top = 0.62f,
                     float largeTop = kStays) {
  int line = 0;
  for (const auto& [name, caption, designLabel] : rows) {
    GameObject* value = Named(scene, name);
    if (value == nullptr) continue;
    // Wide enough for the longer captions of other languages at full size.
    Scaled(*value, [=](GameObject& o, float scale) {
      const float first = largeTop == kStays || scale <= 1.0f ? top : largeTop;
      const float step = ByText(0.045f, 0.0469f, scale);
      Place(o, {0.5f, first - step * static_cast<float>(line)},
            ByText({900.0f, 80.0f}, {1000.0f, 90.0f}, scale));
    });
    LabelKeeping(*value, "", 56.0f).align = engine::TextAlign::kRight;
    GameObject& label = scene.CreateObject("ui:caption", value);
    Stretch(label, {0.0f, 0.0f}, {0.7f, 1.0f});
    engine::Text& words = Label(label, caption, 52.0f, {0.80f, 0.85f, 1.0f, 1.0f});
    words.align = engine::TextAlign::kLeft;
    if (designLabel != nullptr) DesignLabel(words, designLabel);
    ++line;
  }
}

// Under a video offer's button: when a tap found no video to play (the offer is still up),
// "No video right now" shows for a while; the button stays, and a later tap tries again.
class NoVideoNote : public engine::Behaviour {
 public:
  engine::GameObject* offer = nullptr;  // the panel the button sits on
  engine::Text* note = nullptr;

  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<NoVideoNote>(
        "NoVideoNote", {{"AfterTap", &NoVideoNote::AfterTap}, {"Hide", &NoVideoNote::Hide}});
    return table;
  }

  void AfterTap() {
    if (!offer->activeInHierarchy()) return;  // the video played and took the offer away
    engine::SetWords(*note, "No video right now");
    note->gameObject().SetActive(true);
    CancelInvoke("Hide");
    InvokeRealtime("Hide", kShownFor);
  }
  void Hide() { note->gameObject().SetActive(false); }

 private:
  static constexpr double kShownFor = 3.0;  // real time: the offers stop the game's clock
};

// at: where the words go on the offer's panel, in a free line under its buttons.
void AddNoVideoNote(engine::Scene& scene, const char* panel, const char* button, glm::vec2 at,
                    glm::vec2 largeAt) {
  GameObject* offer = Named(scene, panel);
  GameObject* control = offer != nullptr ? engine::FindByPath(*offer, button) : nullptr;
  auto* tap = control != nullptr ? control->GetComponent<engine::Button>() : nullptr;
  if (tap == nullptr) return;
  GameObject& holder = scene.CreateObject("NoVideoNote", offer);
  auto& note = holder.AddComponent<NoVideoNote>();
  note.offer = offer;
  GameObject& words = scene.CreateObject("ui:noVideo", &holder);
  // With larger text, under the buttons grown with it.
  PlaceScaled(words, at, {900.0f, 70.0f}, largeAt, {1000.0f, 105.0f});
  note.note = &Label(words, "No video right now", 52.0f, kGold);
  words.SetActive(false);
  // Found by class among the shown behaviours: only one offer is up at a time.
  tap->alsoOnClick.push_back({"NoVideoNote", "AfterTap", {}});
}

// Where she died and what hit her stay in sight: the run's end panels keep the lower middle
// of the screen clear, their words and buttons above it.
constexpr float kRunEndBottom = 0.33f;

// Larger text lays the game over out closer: its lines under the title, its buttons under
// them, all between the advertisements' bands at the top (0.8) and the view of her (0.28).
struct RunEndPlace {
  glm::vec2 at;
  glm::vec2 size;
  glm::vec2 largeAt;
  glm::vec2 largeSize;  // at 150%
};

void PlaceForRunEnd(GameObject& object, const RunEndPlace& place, float scale) {
  if (scale <= 1.0f) {
    Place(object, place.at, place.size);
  } else {
    Place(object, place.largeAt,
          {place.largeSize.x, place.largeSize.y * std::min(1.0f, scale / 1.5f)});
  }
}

void PlaceRunEnd(GameObject& object, const RunEndPlace& place) {
  Scaled(object, [place](GameObject& o, float scale) { PlaceForRunEnd(o, place, scale); });
}

// Play again gives "Race your best" the right half of its row while that shows (RunGhost
// shows it while there is a best run to race).
void PlaceBesideTheRace(GameObject& over, GameObject& again, const RunEndPlace& place) {
  const TextPlacement usual = PlacementOf(again);
  Scaled(again, [&over, usual, place](GameObject& o, float scale) {
    const GameObject* race = engine::FindByPath(over, "ui:Race your best");
    if (race != nullptr && race->activeSelf()) return PlaceForRunEnd(o, place, scale);
    if (usual) usual(o, scale);
  });
}

void LayOutRunEnd(engine::Scene& scene) {
  if (GameObject* over = CardAbove(scene, "_GameOver", kRunEndBottom, kCard)) {
    if (GameObject* backing = engine::FindByPath(*over, "ui:backing")) {
      Scaled(*backing, [](GameObject& o, float scale) {
        Stretch(o, {0.0f, scale > 1.0f ? 0.28f : kRunEndBottom}, {1.0f, 1.0f});
      });
    }
    // What ended the run, over the title; wide enough for its caption (its words grow with
    // the text, the picture's height does not). With larger text it stands higher, clear of
    // the marks over the title's letters (Devanagari's vowel signs).
    if (GameObject* death = engine::FindByPath(*over, "DeathImage")) {
      Scaled(*death, [](GameObject& o, float scale) {
        const float side = scale > 1.0f ? 0.27f : 0.34f, foot = scale > 1.0f ? 0.813f : 0.8f;
        Stretch(o, {side, foot}, {1.0f - side, foot + 0.1f});
      });
    }
    engine::Text& title = Title(scene, *over, "Game over", 0.745f, 88.0f);
    DesignLabel(title, "_GameoverText");
    Scaled(title.gameObject(), [](GameObject& o, float scale) {
      if (scale > 1.0f)
        Place(o, {0.5f, 0.765f}, {1060.0f, 200.0f});  // the screen's width: a long title grows
      else
        Place(o, {0.5f, 0.745f}, {1000.0f, 200.0f});
    });
    AddButtons(scene, *over, {{"Play again", kGm, "Restart", kGreen, "_ReplayButtonText_GameOver"}},
               0.46f, 0.086f, {620.0f, 140.0f});
    // Beside Play again while there is a best run to race (RunGhost).
    GameObject& race = scene.CreateObject("ui:Race your best", over);
    MakeButton(race, {"Race your best", "RunGhost", "RaceYourBestAgain", kBlue}, {0.715f, 0.46f},
               {440.0f, 140.0f});
    // The replay beside the way back, so the card keeps its height.
    GameObject& watch = scene.CreateObject("ui:Watch replay", over);
    MakeButton(watch, {"Watch replay", "ReplayControls", "WatchLastRun", kBlue}, {0.285f, 0.374f},
               {440.0f, 140.0f});
    GameObject& menu = scene.CreateObject("ui:Main menu", over);
    MakeButton(menu, {"Main menu", kGm, "ReturnToMainMenu", kRed, "_HomeButtonText_GameOver"},
               {0.715f, 0.374f}, {440.0f, 140.0f});
    const std::pair<const char*, RunEndPlace> places[] = {
        {"ui:Play again", {{0.5f, 0.46f}, {620.0f, 140.0f}, {0.5f, 0.4667f}, {930.0f, 200.0f}}},
        // Play again gives it the right half of its row while it shows (RunGhost).
        // With larger text its words take two lines (one, in Japanese at 125%), and its row is
        // higher, the lines above it and the row below a little further away.
        {"ui:Race your best",
         {{0.715f, 0.46f}, {440.0f, 140.0f}, {0.7315f, 0.4675f}, {520.0f, 224.0f}}},
        // 30 apart at the larger text: 10 px on a small phone.
        {"ui:Watch replay",
         {{0.285f, 0.374f}, {440.0f, 140.0f}, {0.2593f, 0.3414f}, {490.0f, 210.0f}}},
        {"ui:Main menu",
         {{0.715f, 0.374f}, {440.0f, 140.0f}, {0.7407f, 0.3414f}, {490.0f, 210.0f}}}};
    for (const auto& [name, place] : places)
      if (GameObject* button = engine::FindByPath(*over, name)) PlaceRunEnd(*button, place);
    if (GameObject* again = engine::FindByPath(*over, "ui:Play again"))
      PlaceBesideTheRace(*over, *again,
                         {{0.285f, 0.46f}, {440.0f, 140.0f}, {0.2431f, 0.4675f}, {485.0f, 224.0f}});
    LayOutCaptioned(scene,
                    {{"scoreText_GO", "Score", "_Score_Text_GameOver"},
                     {"Distancetext_GO", "Distance", "_Distance_Text_GameOver"},
                     {"Coins_Text_GO", "Coins", "_Coin_Text_Gameover"},
                     {"HighScoreGO", "Best score", "_HighScoreText_GameOver"}},
                    0.68f, 0.703f);
  }
  // Nearly opaque: a tutorial prompt still up while time stands still does not show through.
  if (GameObject* saveMe = CardAbove(scene, "_SaveMePanel", kRunEndBottom, kSaveMeShade)) {
    PlaceScaled(Title(scene, *saveMe, "Save me?", 0.78f).gameObject(), {0.5f, 0.78f},
                {1000.0f, 200.0f}, {0.5f, 0.8f}, {1040.0f, 150.0f});
    // With larger text the buttons are lower and the question has room for three lines
    // between them and the title.
    const std::vector<engine::Button*> answers =
        AddButtons(scene, *saveMe,
                   {{"Revive (video)", "PlayerSaveMe", "PlayRewardedVideo"},
                    {"No thanks", "PlayerSaveMe", "NotRevive", kRed}},
                   0.54f, 0.1f, {620.0f, 150.0f});
    const float answerAt150[] = {0.5347f, 0.4097f};
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const float y = 0.54f - 0.1f * static_cast<float>(i);
      Scaled(answers[i]->gameObject(), [y, large = answerAt150[i]](GameObject& o, float scale) {
        if (scale <= 1.0f)
          Place(o, {0.5f, y}, {620.0f, 150.0f});
        else  // as wide as the screen allows, high enough for two lines
          Place(o, {0.5f, ByText(y, large, scale)}, {1040.0f, ByText(150.0f, 210.0f, scale)});
      });
    }
    LayOutTexts(scene, *saveMe, {"saveMeText"}, 0.67f, 170.0f, 0.665f);
    if (GameObject* question = Named(scene, "saveMeText"))
      PlaceScaled(*question, {0.5f, 0.67f}, {900.0f, 170.0f}, {0.5f, 0.677f}, {1000.0f, 300.0f});
    AddNoVideoNote(scene, "_SaveMePanel", "ui:Revive (video)", {0.5f, 0.37f}, {0.5f, 0.32f});
  }
  if (GameObject* timer = Named(scene, "timerText")) {
    // Under her, over the ground she has passed: the path she will run stays in sight.
    Place(*timer, {0.5f, 0.18f}, {600.0f, 300.0f});
    LabelKeeping(*timer, "", 220.0f, kGold).shadow = kTextShadow;
  }
}

// The stats' coin balance, beside the coins ever collected: the two differ by what the store
// took and the daily rewards gave, so each says which it is.
class BalanceLine : public engine::Behaviour {
 protected:
  void OnShown() override {
    if (DataManager::data != nullptr)
      gameObject().GetComponent<engine::Text>()->text =
          std::to_string(DataManager::data->TotalCoins());
  }
};

// The stats' lines stand in a list between the title and the buttons: all of them in view at
// 100%; with larger text each line has room for its caption in two lines, and the list scrolls.
// Places are reference pixels from the list's top.
struct StatLines {
  float bottom, top;  // the list's view, as parts of the screen's height
  float firstCentre, step, height, width, captionWidth;  // caption: a part of the line's width
};
constexpr StatLines kStatLines{0.345f, 0.68f, 67.2f, 86.4f, 80.0f, 900.0f, 0.7f};
constexpr StatLines kMidStatLines{0.48f, 0.74f, 87.0f, 160.0f, 150.0f, 1040.0f, 0.69f};
constexpr StatLines kLargeStatLines{0.49f, 0.8f, 97.5f, 185.0f, 175.0f, 1060.0f, 0.68f};
constexpr int kStatCount = 7;

const StatLines& StatLinesFor(float scale) {
  return scale <= 1.0f ? kStatLines : scale < 1.5f ? kMidStatLines : kLargeStatLines;
}

// The stats' buttons under the lines: "Watch the best run" (shown while there is a best run)
// and Close. At 100% side by side, Close alone in the middle; with larger text one over the
// other, and while Close is alone the list reaches down to 25 above it.
constexpr float kStatsCloseY = 0.3f;
constexpr float kStatsCloseHeight = 210.0f;  // at 150%
constexpr float kStatsGap = 25.0f;

bool BestShown(const GameObject* best) { return best != nullptr && best->activeSelf(); }

// What the list leaves below it for the buttons, as a part of the screen's height.
float StatListBottom(const GameObject* best, float scale) {
  const StatLines& at = StatLinesFor(scale);
  if (scale <= 1.0f || BestShown(best)) return at.bottom;
  const float close = kStatsCloseHeight * std::min(1.0f, scale / 1.5f);
  return kStatsCloseY + (close / 2.0f + kStatsGap) / kReferenceHeight;
}

GameObject& LayOutStatLines(engine::Scene& scene, GameObject& stats,
                            const std::vector<Captioned>& rows) {
  GameObject& list = scene.CreateObject("ui:lines", &stats);
  auto& scroll = list.AddComponent<engine::ScrollView>();
  list.AddComponent<AutoScrollView>()._bar = &scroll;  // opened again, it starts at its top
  Scaled(list, [&scroll, &stats](GameObject& o, float scale) {
    const StatLines& at = StatLinesFor(scale);
    Stretch(o, {0.0f, StatListBottom(engine::FindByPath(stats, "ui:Watch the best run"), scale)},
            {1.0f, at.top});
    scroll.contentHeight = at.firstCentre + at.step * (kStatCount - 1) + at.height / 2 + 10.0f;
  });
  int line = 0;
  for (const auto& [name, caption, designLabel] : rows) {
    GameObject* value = Named(scene, name);
    if (value == nullptr) continue;
    value->transform().SetParent(&list.transform(), false);
    GameObject& label = scene.CreateObject("ui:caption", value);
    Scaled(*value, [line, &label](GameObject& o, float scale) {
      const StatLines& at = StatLinesFor(scale);
      const float centre = -(at.firstCentre + at.step * static_cast<float>(line));
      engine::RectTransform& rt = Rect(o);
      rt.anchorMin = rt.anchorMax = {0.5f, 1.0f};
      rt.offsetMin = {-at.width / 2, centre - at.height / 2};
      rt.offsetMax = {at.width / 2, centre + at.height / 2};
      Stretch(label, {0.0f, 0.0f}, {at.captionWidth, 1.0f});
    });
    LabelKeeping(*value, "", 56.0f).align = engine::TextAlign::kRight;
    engine::Text& words = Label(label, caption, 52.0f, {0.80f, 0.85f, 1.0f, 1.0f});
    words.align = engine::TextAlign::kLeft;
    if (designLabel != nullptr) DesignLabel(words, designLabel);
    ++line;
  }
  return list;
}

void LayOutStats(engine::Scene& scene) {
  GameObject* stats = Card(scene, "StatsPanel", "Your records", {});
  if (stats == nullptr) return;
  if (GameObject* title = engine::FindByPath(*stats, "ui:title"))
    DesignLabel(*title->GetComponent<engine::Text>(), "LifetimeStats");
  GameObject& balance = scene.CreateObject("CoinsToSpend", stats);
  balance.AddComponent<engine::Text>();
  balance.AddComponent<BalanceLine>();
  LayOutStatLines(scene, *stats,
                  {{"CoinsToSpend", "Coins to spend"},
                   {"TotalDistanceCovered", "Distance run", "_Total_Distance_Covered"},
                   {"Total_GamesPlayed", "Games played", "_Total_Games_Played"},
                   {"Total_Coins_stats", "Coins collected"},
                   {"HighestScoreText", "Best score", "_HIghestScore"},
                   {"BestDistanceText", "Best distance", "_BestDistanceCovered"},
                   {"highestCoinsText", "Most coins in a run", "_HighestCoins"}});
  // Above the native advertisement of menu pop-ups, side by side; with larger text one over
  // the other, and the lines and the title higher.
  GameObject& best = scene.CreateObject("ui:Watch the best run", stats);
  MakeButton(best, {"Watch the best run", "ReplayControls", "WatchBestRun", kBlue}, {0.36f, 0.3f},
             {560.0f, 140.0f});
  PlaceRunEnd(best, {{0.36f, 0.3f}, {560.0f, 140.0f}, {0.5f, 0.4245f}, {930.0f, 210.0f}});
  GameObject& close = scene.CreateObject("ui:Close", stats);
  MakeButton(close, {"Close", "", "", kRed, "_StatsBack"}, {0.79f, 0.3f}, {300.0f, 140.0f}).hide =
      stats;
  Scaled(close, [&best](GameObject& o, float scale) {
    const float x = BestShown(&best) ? 0.79f : 0.5f;
    PlaceForRunEnd(
        o, {{x, kStatsCloseY}, {300.0f, 140.0f}, {0.5f, kStatsCloseY}, {620.0f, kStatsCloseHeight}},
        scale);
  });
  // Two lines of larger words at the top.
  if (GameObject* title = engine::FindByPath(*stats, "ui:title")) {
    Scaled(*title, [](GameObject& o, float scale) {
      if (scale <= 1.0f) {
        Place(o, {0.5f, 0.72f}, {1000.0f, 200.0f});
      } else if (scale < 1.5f) {
        Place(o, {0.5f, 0.83f}, {1040.0f, 280.0f});
      } else {
        Place(o, {0.5f, 0.9f}, {1040.0f, 330.0f});
      }
    });
  }
}

// The game over's and the stats screen's ways to their replays.
void AddReplayControls(engine::Scene& scene) {
  auto& controls = scene.CreateObject("ReplayControls").AddComponent<ReplayControls>();
  for (const auto& object : scene.objects()) {
    if (object->name() == "ui:Watch replay") controls.watchLastButtons.push_back(object.get());
    if (object->name() == "ui:Watch the best run") controls.watchBestButton = object.get();
  }
  for (GameObject* button : controls.watchLastButtons) button->SetActive(false);
  if (controls.watchBestButton != nullptr) controls.watchBestButton->SetActive(false);
  if (GameObject* stats = Named(scene, "StatsPanel")) {
    controls.layOutBest = [stats] { PlaceAgain(*stats); };
    PlaceAgain(*stats);
  }
  // The race buttons and the Play buttons they share a row with.
  if (auto* race = scene.FindObjectOfType<RunGhost>(true)) {
    const auto named = [&](const char* name, const char* parent) -> GameObject* {
      for (const auto& object : scene.objects())
        if (object->name() == name && object->parentObject() != nullptr &&
            object->parentObject()->name() == parent)
          return object.get();
      return nullptr;
    };
    race->menuRace = named("ui:Race your best", "_MainMenu");
    race->overRace = named("ui:Race your best", "_GameOver");
    GameObject* menu = Named(scene, "_MainMenu");
    GameObject* over = Named(scene, "_GameOver");
    race->layOutButtons = [menu, over] {
      for (GameObject* panel : {menu, over})
        if (panel != nullptr) PlaceAgain(*panel);
    };
    if (race->menuRace != nullptr) race->menuRace->SetActive(false);
    if (race->overRace != nullptr) race->overRace->SetActive(false);
  }
}

void BindAdCues(engine::Scene& scene) {
  const std::pair<const char*, const char*> cues[] = {
      {"PausePanel", "Show_Ads_PauseDialogue"},
      {"rateUsPanel", "Show_Ads_GP_PopUps"},
      {"SettingsPopup", "Show_Ads_PopUps"},
      {"StatsPanel", "Show_Ads_PopUps"},
      {"CharacterSelection", "Show_Ads_PopUpsCharacterSelect"}};
  for (const auto& [panel, operation] : cues) {
    GameObject* object = Named(scene, panel);
    if (object == nullptr) continue;
    // The cue is called with true when the panel shows and with false when it closes.
    auto& events = object->AddComponent<OnEnable_Disable_Events>();
    events.onEnable = {{kGm, operation, engine::OpArg(true)}};
    events.onDisable = {{kGm, operation, engine::OpArg(false)}};
  }
}

// Each upgrade's duration and next price, written under its button while the store is open.
class StoreLabels : public engine::Behaviour {
 public:
  struct Row {
    engine::Text* text;
    const float* duration;
    const int* price;
    const float* level;
  };
  std::vector<Row> rows;
  engine::Text* coins = nullptr;

 protected:
  void OnFrame() override {
    for (const Row& row : rows) {
      if (*row.level >= 1.0f) {
        engine::SetWordsOf(*row.text, "{} s - fully upgraded", fmt::format("{:g}", *row.duration));
      } else {
        engine::SetWordsOf(*row.text, "{} s - next: {} coins", fmt::format("{:g}", *row.duration),
                           *row.price);
      }
    }
    if (coins != nullptr && DataManager::data != nullptr)
      engine::SetWordsOf(*coins, "Coins: {}", DataManager::data->TotalCoins());
  }
};

void LayOutStore(engine::Scene& scene) {
  GameObject* screen = Named(scene, "StoreScreen");
  auto* store = scene.FindObjectOfType<_StoreManagers>(true);
  if (screen == nullptr || store == nullptr) return;
  Fill(*screen);
  Background(*screen, kCard);
  // With larger text (125% as 150%) the coins go into the top row beside Back, the title
  // under them, and each row gets room for its name and its price in two lines above the
  // level bar.
  engine::Text& upgradesTitle = Title(scene, *screen, "Upgrades", 0.88f);
  DesignLabel(upgradesTitle, "_UpgrdeText");
  // With larger text the title stands between the coins and the first row with room for the
  // marks over its capitals and the tails under its line.
  PlaceLarger(upgradesTitle.gameObject(), {0.5f, 0.88f}, {1000.0f, 200.0f}, {0.5f, 0.8817f},
              {1040.0f, 136.0f});
  auto& labels = screen->AddComponent<StoreLabels>();
  GameObject& coins = scene.CreateObject("ui:coins", screen);
  PlaceLarger(coins, {0.5f, 0.83f}, {800.0f, 90.0f}, {0.6435f, 0.955f}, {750.0f, 110.0f});
  labels.coins = &Label(coins, "", 56.0f, kGold);
  struct Upgrade {
    const char* button;
    const char* name;
    const float* duration;
    const int* price;
    const float* level;
  };
  const Upgrade upgrades[] = {
      {"BuyFireEmoji", "Speed booster", &store->_BoosterTime, &store->validBuyFireEmojiCoins,
       &store->SFET_Value},
      {"BuyShield", "Shield", &store->_ShieldTime, &store->validBuyShieldCoins, &store->SST_Value},
      {"BuyDoubleCoins", "Double coins", &store->_DoubleCoinsDistance,
       &store->validBuyDoubleCoinsDis, &store->SDCD_value},
      {"BuyMagnet", "Magnet", &store->_MagnetsTime, &store->validBuyMagnetCoins,
       &store->SMT_Value}};
  // The rows' tops, down the screen; with larger text the rows are wider and higher, from
  // under the title down to 30 over the advertisement's band (0.23), 25 apart.
  constexpr float kLargeTop = 0.832f, kLargeHeight = 0.1368f, kLargeStep = 0.1498f;
  float top = 0.8f;
  for (const Upgrade& upgrade : upgrades) {
    GameObject* button = engine::FindByPath(*screen, upgrade.button);
    if (button == nullptr) continue;
    Scaled(*button,
           [top, row = static_cast<float>(&upgrade - upgrades)](GameObject& o, float scale) {
             if (scale <= 1.0f) {
               Stretch(o, {0.1f, top - 0.1f}, {0.9f, top});
             } else {
               const float y = kLargeTop - kLargeStep * row;
               Stretch(o, {0.03f, y - kLargeHeight}, {0.97f, y});
             }
           });
    top -= 0.15f;
    Background(*button, kBlue).sprite = "round";
    GameObject& name = scene.CreateObject("ui:name", button);
    // The name above the price, clear of it (the row is 192 high at 100%, 263 with larger
    // text).
    PlaceLarger(name, {0.5f, 0.725f}, {800.0f, 72.0f}, {0.5f, 0.842f}, {980.0f, 84.0f});
    Label(name, upgrade.name, 60.0f);
    GameObject& price = scene.CreateObject("ui:price", button);
    PlaceLarger(price, {0.5f, 0.38f}, {800.0f, 56.0f}, {0.5f, 0.3966f}, {980.0f, 159.0f});
    labels.rows.push_back(
        {&Label(price, "", 48.0f, kPaleGold), upgrade.duration, upgrade.price, upgrade.level});
    if (GameObject* bar = engine::FindByPath(*button, "LevelBar")) {
      Scaled(*bar, [](GameObject& o, float scale) {
        if (scale <= 1.0f)
          Stretch(o, {0.08f, 0.1f}, {0.92f, 0.22f});
        else
          Stretch(o, {0.08f, 0.02f}, {0.92f, 0.09f});
      });
      Background(*bar, kGold, false);
    }
  }
  if (GameObject* back = Named(scene, "StoreBack")) {
    Place(*back, {0.15f, 0.955f}, {280.0f, 140.0f});
    Background(*back, kRed).sprite = "round";
    DesignLabel(LabelKeeping(*back, "Back", 52.0f), "_StoreBack_button");
  }
  if (store->_Store != nullptr) {
    // Room for two lines with larger text.
    PlaceScaled(*store->_Store, {0.5f, 0.17f}, {800.0f, 120.0f}, {0.5f, 0.17f}, {1040.0f, 180.0f});
    Background(*store->_Store, kRed, false).sprite = "round";
    LabelKeeping(*store->_Store, "", 56.0f);
  }
}

// Panels added to the game later than this layout: their rectangle and their texts, so
// that they show; they draw no background of their own.
void LayOutOthers(engine::Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (object->panelName().empty() || object->GetComponent<engine::RectTransform>()) continue;
    Fill(*object);
    float y = 0.6f;
    for (engine::Transform* child : object->transform().children()) {
      GameObject& text = child->gameObject();
      if (!text.GetComponent<engine::Text>() || text.GetComponent<engine::RectTransform>())
        continue;
      Place(text, {0.5f, y}, {900.0f, 90.0f});
      LabelKeeping(text, "", 60.0f);
      y -= 0.05f;
    }
  }
}

// The loading panel's bar: it fills with real time from the moment the panel waits on its
// own (no offer over it), over the length of the wait before a run.
class LoadingBar : public engine::Behaviour {
 public:
  engine::Slider* slider = nullptr;
  const GameObject* offer = nullptr;

 protected:
  void OnShown() override { waitingSince_ = -1.0; }
  void OnFrame() override {
    const double now = engine::GameTime().realtime();
    if (offer != nullptr && offer->activeInHierarchy()) {
      waitingSince_ = -1.0;
    } else if (waitingSince_ < 0.0) {
      waitingSince_ = now;
    }
    const double waited = waitingSince_ < 0.0 ? 0.0 : now - waitingSince_;
    slider->value = static_cast<float>(std::min(1.0, waited / _GameManager::kLoadingWait));
  }

 private:
  double waitingSince_ = -1.0;
};

void LayOutLoading(engine::Scene& scene) {
  if (GameObject* loading = Named(scene, "_Loading")) {
    Fill(*loading);
    Background(*loading, {0.10f, 0.18f, 0.12f, 1.0f});
    Title(scene, *loading, "Loading...", 0.5f);
    GameObject& bar = scene.CreateObject("ui:progress", loading);
    Place(bar, {0.5f, 0.42f}, {800.0f, 50.0f});
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.value = 0.0f;
    slider.interactable = false;
    auto& progress = loading->AddComponent<LoadingBar>();
    progress.slider = &slider;
    progress.offer = Named(scene, "popup2xLoading");
  }
  // Its answers stay under the advertisement between them and the question (0.48 to 0.64), the
  // question over it with room for three lines of larger words.
  if (GameObject* offer = Card(scene, "popup2xLoading", "Double coins this run?", {})) {
    if (GameObject* title = engine::FindByPath(*offer, "ui:title"))
      PlaceWider(*title, {0.5f, 0.72f}, {1000.0f, 200.0f}, {0.5f, 0.76f}, {1040.0f, 420.0f});
    const std::vector<engine::Button*> answers =
        AddButtons(scene, *offer,
                   {{"Watch a video", kGm, "PlayRewardedVideo2X"},
                    {"No thanks", kGm, "onNoButtonClicked", kRed}},
                   0.42f, 0.1f, {620.0f, 150.0f}, 0.33f);
    PlaceScaled(answers[0]->gameObject(), {0.5f, 0.42f}, {620.0f, 150.0f}, {0.5f, 0.405f},
                {930.0f, 210.0f});
    PlaceScaled(answers[1]->gameObject(), {0.5f, 0.32f}, {620.0f, 150.0f}, {0.5f, 0.28f},
                {930.0f, 210.0f});
  }
  AddNoVideoNote(scene, "popup2xLoading", "ui:Watch a video", {0.5f, 0.245f}, {0.5f, 0.185f});
}

// A question's title in up to three lines of larger text, down to above its buttons and
// across the card's whole width (a long word of Spanish): on a card with nothing over its
// upper half.
void RoomForThreeLines(GameObject& card) {
  if (GameObject* title = engine::FindByPath(card, "ui:title"))
    PlaceScaled(*title, {0.5f, 0.72f}, {1000.0f, 200.0f}, {0.5f, 0.72f}, {1080.0f, 480.0f});
}

void LayOutPrompts(engine::Scene& scene) {
  if (GameObject* exit =
          Card(scene, "_ExitPanel", "Leave the game?", {{"Yes", kGm, "GameExit", kRed}})) {
    GameObject& no = scene.CreateObject("ui:No", exit);
    MakeButton(no, {"No", kGm, "GameNotExit"}, {0.5f, 0.32f}, {620.0f, 150.0f}, kCardButtons).hide =
        exit;
  }
  if (GameObject* rate =
          Card(scene, "rateUsPanel", "Enjoying Meadow Dash?",
               {{"Rate us", kGm, "LikeUsButtonGP", kGold}, {"Not now", kGm, "NotNowBtn", kBlue}})) {
    for (engine::Transform* child : rate->transform().children()) {
      if (auto* button = child->gameObject().GetComponent<engine::Button>()) button->hide = rate;
    }
    // Dark words on the gold button, as on the menu's Store.
    if (GameObject* rateUs = engine::FindByPath(*rate, "ui:Rate us"))
      rateUs->GetComponent<engine::Text>()->colour = kDarkOnGold;
    RoomForThreeLines(*rate);
  }
  if (GameObject* settings = Card(
          scene, "SettingsPopup", "Withdraw your consent?",
          {{"Yes", "Timer", "OnSettingsYesClicked", kRed}, {"No", "Timer", "OnSettingsNoClicked"}}))
    RoomForThreeLines(*settings);
  // The consent popup (GDPRPopup) is the front's (scenes/front_layout.h).
  if (GameObject* confirm = Card(scene, "rewardedVideoCinfirmationPanel", "Free coins?", {})) {
    // With larger text the title higher and the question in up to three lines under it.
    if (GameObject* title = engine::FindByPath(*confirm, "ui:title"))
      PlaceScaled(*title, {0.5f, 0.72f}, {1000.0f, 200.0f}, {0.5f, 0.79f}, {1040.0f, 360.0f});
    LayOutTexts(scene, *confirm, {"panelLabelText"}, 0.62f, 170.0f, 0.6f);
    if (GameObject* label = Named(scene, "panelLabelText"))
      PlaceWider(*label, {0.5f, 0.62f}, {900.0f, 170.0f}, {0.5f, 0.615f}, {1040.0f, 300.0f});
    if (GameObject* yes = Named(scene, "yesBtn"))
      MakeButton(*yes, {"Yes", "PlayerSaveMe", "YesBtn"}, {0.5f, 0.42f}, {620.0f, 150.0f}, 0.32f);
    if (GameObject* no = Named(scene, "noBtn"))
      MakeButton(*no, {"No", "", "", kRed}, {0.5f, 0.32f}, {620.0f, 150.0f}, 0.32f).hide = confirm;
    if (GameObject* ok = Named(scene, "okBtn"))
      MakeButton(*ok, {"OK", "", ""}, {0.5f, 0.22f}, {620.0f, 150.0f}, 0.32f).hide = confirm;
  }
}

}  // namespace

// The native advertisements' places: the panels that show one keep their controls clear of it.
void LayOutAdHosts(engine::Scene& scene) {
  if (GameObject* down = Named(scene, "nativeAd_GB_Down"))
    Stretch(*down, {0.06f, 0.095f}, {0.94f, 0.23f});
  if (GameObject* top = Named(scene, "nativeAd_GB_Top"))
    Stretch(*top, {0.06f, 0.8f}, {0.94f, 0.93f});
  // On the loading offer: between its question and its answers.
  if (GameObject* mid = Named(scene, "nativeAdMidScene"))
    Stretch(*mid, {0.08f, 0.48f}, {0.92f, 0.64f});
}

void AddInterfaceLayout(engine::Scene& scene) {
  if (Named(scene, "Canvas") == nullptr) return;
  MakePausePanel(scene);
  LayOutMenu(scene);
  LayOutHud(scene);
  LayOutRunEnd(scene);
  LayOutLoading(scene);
  LayOutPrompts(scene);
  LayOutStats(scene);
  AddReplayControls(scene);
  LayOutStore(scene);
  AddLangLayout(scene);
  BindAdCues(scene);
  LayOutAdHosts(scene);
  LayOutOthers(scene);
}

}  // namespace game
