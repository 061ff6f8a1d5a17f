#include "scenes/goals_layout.h"

#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <array>
#include <string>

#include "frontend/auto_scroll_view.h"
#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "progress/daily_challenge.h"
#include "progress/data_manager.h"
#include "progress/objective_manager.h"
#include "progress/score_manager.h"
#include "progress/settings_keys.h"
#include "progress/update_daily_challenge_timer.h"
#include "run/game_manager.h"
#include "scenes/front_layout.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "scenes/ui_palette.h"

namespace game {

namespace {

using engine::GameObject;
using namespace layout;

const glm::vec4 kCard{0.13f, 0.16f, 0.30f, 1.0f};  // opaque: nothing under a screen shows
const glm::vec4 kRow{0.20f, 0.25f, 0.45f, 1.0f};
using ui_palette::kBlue;
using ui_palette::kGreen;
using ui_palette::kRed;
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kPale{0.80f, 0.85f, 1.0f, 1.0f};
constexpr float kAreaWidth = 940.0f;  // the daily area's, as the menu lays it out

// The descriptions, in the order of the objective list: a phrase of the language table and
// the amount in its place.
struct Description {
  const char* phrase;
  int amount;
};
constexpr std::array<Description, ObjectiveManager::kObjectiveCount> kDescriptions{{
    {"Run {} m", 500},
    {"Collect {} coins in a run", 100},
    {"Score {} points", 25000},
    {"Run {} m", 1000},
    {"Collect {} coins in a run", 500},
    {"Score {} points", 50000},
    {"Run {} m", 2000},
    {"Take {} magnets in a run", 2},
    {"Take {} red diamonds in a run", 2},
    {"Collect {} coins in a run", 1000},
    {"Run {} m", 3000},
    {"Score {} points", 100000},
    {"Take {} magnets in a run", 5},
    {"Take {} red diamonds in a run", 5},
    {"Score {} points", 200000},
    {"Take {} red diamonds in a run", 7},
    {"Collect {} coins in a run", 1500},
    {"Run {} m", 4000},
    {"Take {} magnets in a run", 7},
    {"Score {} points", 400000},
    {"Take {} red diamonds in a run", 10},
    {"Collect {} coins in a run", 2000},
    {"Collect {} coins in a run", 2500},
    {"Take {} magnets in a run", 10},
}};

// The popup's two places on the canvas: beyond the left edge, and below the HUD's texts. It
// slides in from the side, so it never passes over the HUD's score, coins or pause button.
constexpr glm::vec3 kPopUpHidden{-1200.0f, 450.0f, 0.0f};
constexpr glm::vec3 kPopUpShown{0.0f, 450.0f, 0.0f};

GameObject& MakePanel(engine::Scene& scene, const std::string& name, GameObject& parent,
                      Layer layer) {
  GameObject& panel = HiddenPanel(scene, name, &parent);
  SetLayer(panel, layer);
  return panel;
}

// Rows of the objectives screen: one column in a list that scrolls, from under the title down
// to the band where the menu's native advertisement may show (its top is at 23 % of the
// height), each wide enough for its description in two lines in every language.
constexpr float kListTop = 0.885f;
constexpr float kListBottom = 0.24f;
constexpr float kLargeListTop = 0.825f;  // at 150%, under the title's own row
constexpr float kRowStep = 150.0f;       // reference pixels
constexpr glm::vec2 kRowSize{980.0f, 136.0f};
constexpr float kLineSize = 46.0f;
constexpr float kLargeRowWidth = 1070.0f;  // at 150%: two lines of the longer descriptions

// One row: a display-only toggle whose second child holds the description (the managers read
// it there); the row shows it in one or two lines. The row's number is kept but not shown.
engine::Toggle& BuildObjectiveRow(engine::Scene& scene, GameObject& list, int i) {
  GameObject& item = scene.CreateObject("Objective_" + std::to_string(i), &list);
  // Higher rows, further apart, for larger text.
  Scaled(item, [i](GameObject& o, float scale) {
    engine::RectTransform& rt = Rect(o);
    rt.anchorMin = rt.anchorMax = {0.5f, 1.0f};
    const float step = kRowStep * scale, height = kRowSize.y * scale;
    const float top = -step * static_cast<float>(i) - (step - height) / 2;
    const float width = ByText(kRowSize.x, kLargeRowWidth, scale);
    rt.offsetMin = {-width / 2, top - height};
    rt.offsetMax = {width / 2, top};
  });
  Picture(item, kRow, "round", true);
  auto& toggle = item.AddComponent<engine::Toggle>();
  toggle.isOn = false;
  toggle.interactable = false;  // ticked by completions, not by touch
  GameObject& number = scene.CreateObject("Number", &item);
  number.SetActive(false);
  LabelAsIs(number, std::to_string(i + 1), kLineSize, kPale);
  GameObject& description = scene.CreateObject("Description", &item);
  description.SetActive(false);
  const Description& line = kDescriptions[static_cast<std::size_t>(i)];
  engine::SetWordsOf(Label(description, "", kLineSize), line.phrase, line.amount);
  // What shows: the same words, broken into lines as the box needs.
  GameObject& shown = scene.CreateObject("ui:description", &item);
  Scaled(shown, [](GameObject& o, float scale) {
    Stretch(o, {0.14f, 0.04f}, {ByText(0.97f, 0.99f, scale), 0.96f});
  });
  engine::Text& words = Label(shown, "", kLineSize);
  words.align = engine::TextAlign::kLeft;
  engine::SetWordsOf(words, line.phrase, line.amount);
  return toggle;
}

// The objectives screen: the list of rows under the title, its Close at the top left, as the
// store's Back, away from the advertisements at the foot of the screen.
GameObject& BuildObjectivesScreen(engine::Scene& scene, GameObject& canvas,
                                  ObjectiveManager& objectives) {
  GameObject& screen = MakePanel(scene, "ObjectivesScreen", canvas, Layer::kScreens);
  Stretch(screen, {0.0f, 0.0f}, {1.0f, 1.0f});
  Background(screen, kCard);
  // Close at the top left and the title right of it; at 150% Close alone on the top row and
  // the title across the screen under it (the two would not fit one row in longer languages).
  engine::Text& title =
      TextAt(screen, "ui:title", "Objectives", {0.5f, 0.945f}, {440.0f, 120.0f}, 84.0f, kGold);
  Scaled(title.gameObject(), [](GameObject& o, float scale) {
    if (scale <= 1.0f) {
      Place(o, {0.5f, 0.945f}, {440.0f, 120.0f});
    } else if (scale < 1.5f) {
      Place(o, {0.68f, 0.945f}, {670.0f, 140.0f});
    } else {
      Place(o, {0.5f, 0.87f}, {1000.0f, 150.0f});
    }
  });
  GameObject& list = scene.CreateObject("ui:list", &screen);
  auto& scroll = list.AddComponent<engine::ScrollView>();
  Scaled(list, [&scroll](GameObject& o, float scale) {
    Stretch(o, {0.0f, kListBottom}, {1.0f, scale < 1.5f ? kListTop : kLargeListTop});
    scroll.contentHeight = kRowStep * scale * static_cast<float>(ObjectiveManager::kObjectiveCount);
  });
  // Opened again, the list starts at its top.
  list.AddComponent<AutoScrollView>()._bar = &scroll;
  for (int i = 0; i < ObjectiveManager::kObjectiveCount; ++i)
    objectives._ListOfObjectives.push_back(&BuildObjectiveRow(scene, list, i));
  engine::Button& close =
      ButtonAt(screen, "ObjectivesClose", "Close", "", "", {0.15f, 0.945f}, kRed, {280.0f, 132.0f});
  close.hide = &screen;
  Scaled(close.gameObject(), [](GameObject& o, float scale) {
    if (scale <= 1.0f) {
      Place(o, {0.15f, 0.945f}, {280.0f, 132.0f});
    } else if (scale < 1.5f) {
      Place(o, {0.185f, 0.945f}, {370.0f, 150.0f});
    } else {
      Place(o, {0.205f, 0.955f}, {420.0f, 160.0f});
    }
  });
  return screen;
}

// The score of the run the panel ends, read when it shows.
class RunScoreLine : public engine::Behaviour {
 public:
  engine::Text* value = nullptr;

 protected:
  void OnShown() override {
    if (const _ScoreManager* score = _ScoreManager::Instance)
      value->text = std::to_string(score->_Score);
  }
};

void AddRunScore(GameObject& panel) {
  GameObject& line = panel.scene().CreateObject("ui:runScore", &panel);
  Place(line, {0.5f, 0.665f}, {800.0f, 100.0f});
  GameObject& caption = panel.scene().CreateObject("ui:caption", &line);
  Stretch(caption, {0.0f, 0.0f}, {0.5f, 1.0f});
  Label(caption, "Score", 60.0f, kPale).align = engine::TextAlign::kRight;
  GameObject& number = panel.scene().CreateObject("ui:value", &line);
  Stretch(number, {0.55f, 0.0f}, {1.0f, 1.0f});
  engine::Text& value = LabelAsIs(number, "0", 68.0f, kGold);
  value.align = engine::TextAlign::kLeft;
  panel.AddComponent<RunScoreLine>().value = &value;
}

// The run's clears in three slots, in the objectives screen's words, under the run's score.
void BuildObjectivesPanel(engine::Scene& scene, GameObject& panel, ObjectiveManager& objectives) {
  SetLayer(panel, Layer::kResults);
  Stretch(panel, {0.0f, 0.0f}, {1.0f, 1.0f});
  Background(panel, kCard);
  TextAt(panel, "ui:title", "Objectives cleared!", {0.5f, 0.76f}, {1000.0f, 200.0f}, 90.0f, kGold);
  AddRunScore(panel);
  for (std::size_t i = 0; i < objectives.showUpToggle.size(); ++i) {
    GameObject& slot = scene.CreateObject("showUpToggle_" + std::to_string(i), &panel);
    slot.SetActive(false);
    Picture(slot, kRow, "round", true);
    auto& toggle = slot.AddComponent<engine::Toggle>();
    toggle.isOn = false;
    toggle.interactable = false;
    GameObject& text = scene.CreateObject("Text", &slot);
    // Wider with larger text, clear of the tick box (drawn over the left 70% of the height).
    Scaled(text, [](GameObject& o, float scale) {
      Stretch(o, scale > 1.0f ? glm::vec2(0.161f, 0.0f) : glm::vec2(0.18f, 0.0f),
              {scale > 1.0f ? 0.99f : 0.95f, 1.0f});
    });
    Label(text, "", 48.0f, glm::vec4(1.0f)).align = engine::TextAlign::kLeft;
    objectives.showUpToggle[i] = &toggle;
  }
  engine::Button& again = ButtonAt(panel, "ui:Play again", "Play again", "", "", {0.5f, 0.3f},
                                   kGreen, {620.0f, 150.0f});
  again.onClick = {"_GameManager", "Restart", {}};
  again.hide = &panel;
  engine::Button& menu =
      ButtonAt(panel, "ui:Main menu", "Main menu", "", "", {0.5f, 0.2f}, kRed, {620.0f, 150.0f});
  menu.onClick = {"_GameManager", "ReturnToMainMenu", {}};
  menu.hide = &panel;
  engine::Button& watch = ButtonAt(panel, "ui:Watch replay", "Watch replay", "", "", {0.5f, 0.39f},
                                   kBlue, {620.0f, 136.0f});
  watch.onClick = {"ReplayControls", "WatchLastRun", {}};
  // At 150% text: the title in two lines, the slots higher and tall enough for three lines
  // (as high and wide from 125% on: the longer descriptions need it at once), Play again and
  // the replay side by side under them, Main menu, a long word in some languages, alone.
  const std::pair<const char*, std::pair<glm::vec2, glm::vec2>> large[] = {
      {"ui:title", {{0.5f, 0.875f}, {1000.0f, 330.0f}}},
      {"ui:runScore", {{0.5f, 0.752f}, {1000.0f, 150.0f}}},
      {"ui:Play again", {{0.2463f, 0.25f}, {520.0f, 210.0f}}},
      {"ui:Watch replay", {{0.7537f, 0.25f}, {520.0f, 210.0f}}},
      {"ui:Main menu", {{0.5f, 0.1385f}, {930.0f, 170.0f}}}};
  for (const auto& [path, place] : large)
    if (GameObject* object = engine::FindByPath(panel, path))
      Reflow(*object, place.first, place.second);
  for (std::size_t i = 0; i < objectives.showUpToggle.size(); ++i) {
    const float y = 0.57f - 0.08f * static_cast<float>(i);
    const float large = 0.6401f - 0.1328f * static_cast<float>(i);
    Scaled(objectives.showUpToggle[i]->gameObject(), [y, large](GameObject& o, float scale) {
      if (scale > 1.0f) {
        Place(o, {0.5f, large}, {1070.0f, 240.0f});
      } else {
        Place(o, {0.5f, y}, {900.0f, 130.0f});
      }
    });
  }
}

// The reward of a completed challenge, offered once per challenge: the claimed challenge is
// kept as "day of the year:index", so a restart does not offer it again.
// Where the clock goes: at the left of the reward button while it is offered, in the middle
// once it has been taken (in its parent's fractions; at 100% text the clock's numbers are
// placed in the whole area's, which moves left beside the reward).
void PlaceClock(GameObject& clock, bool besideReward, float textScale) {
  if (textScale <= 1.0f)
    Stretch(clock, {besideReward ? -0.255f : 0.0f, 0.0f}, {besideReward ? 0.745f : 1.0f, 1.0f});
  else if (besideReward)
    Stretch(clock, {0.008f, 0.146f}, {0.373f, 0.343f});
  else
    Stretch(clock, {0.3175f, 0.146f}, {0.6825f, 0.343f});
}

class DailyRewardOffer : public engine::Behaviour {
 public:
  GameObject* button = nullptr;
  GameObject* clock = nullptr;

  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<DailyRewardOffer>(
        "DailyRewardOffer", {{"ClaimReward", &DailyRewardOffer::ClaimReward}});
    return table;
  }

  void ClaimReward() {
    if (!Offered()) return;
    engine::Prefs().SetString(keys::kDailyRewardClaimed, Claim());
    const int before = DataManager::data->TotalCoins();
    _DailyChallenge::Instance->DailyChallengeReward();
    button->SetActive(false);
    front::ShowToast(gameObject().scene(),
                     engine::WordsOf("+{} coins", DataManager::data->TotalCoins() - before));
  }

 protected:
  void OnFrame() override {
    const bool offered = Offered();
    if (button->activeSelf() != offered) button->SetActive(offered);
    const float textScale = TextScale();
    if (clock != nullptr && (offered != clockBeside_ || textScale != clockFor_)) {
      clockBeside_ = offered;
      clockFor_ = textScale;
      PlaceClock(*clock, offered, textScale);
    }
  }

 private:
  static std::string Claim() {
    const _DailyChallenge& daily = *_DailyChallenge::Instance;
    return std::to_string(daily.lastDay) + ":" + std::to_string(daily.currentChallenge);
  }
  static bool Offered() {
    if (_DailyChallenge::Instance == nullptr || DataManager::data == nullptr) return false;
    if (!DataManager::data->isChallengeComplete()) return false;
    return engine::Prefs().GetString(keys::kDailyRewardClaimed) != Claim();
  }

  bool clockBeside_ = false;
  float clockFor_ = 0.0f;
};

// The challenge panel: what to do today. With larger text its two lines take the area's
// whole width and the more of its height (the menu gives the area more with larger text).
void BuildChallengePanel(engine::Scene& scene, GameObject& area, _DailyChallenge& daily,
                         UpdateDailyChallengeTimer& timer) {
  GameObject& panel = scene.CreateObject("_ChallengePanel", &area);
  Stretch(panel, {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Text& caption =
      TextAt(panel, "ui:caption", "Daily challenge", {0.5f, 0.75f}, {860.0f, 90.0f}, 56.0f, kGold);
  PlaceLarger(caption.gameObject(), {0.5f, 0.75f}, {860.0f, 90.0f}, {0.5f, 0.75f},
              {1000.0f, 150.0f});
  daily.InfoText = &TextAt(panel, "InfoText", "", {0.5f, 0.35f}, {860.0f, 110.0f}, 60.0f);
  PlaceLarger(daily.InfoText->gameObject(), {0.5f, 0.35f}, {860.0f, 110.0f}, {0.5f, 0.33f},
              {1000.0f, 210.0f});
  timer._ChallengePanel = &panel;
}

// The clock panel: the challenge is done; the time of day and the reward. In parts of the
// area's height: the caption over its upper part (room for two lines in longer languages;
// three with larger text, when the area is higher), the clock and the reward, in two lines
// (as high as a finger needs), side by side under it.
void BuildTimerPanel(engine::Scene& scene, GameObject& area, UpdateDailyChallengeTimer& timer) {
  GameObject& panel = scene.CreateObject("_TimerPanel", &area);
  panel.SetActive(false);
  Stretch(panel, {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Text& caption = TextAt(panel, "ui:caption", "Challenge done! The next one in",
                                 {0.5f, 0.5f}, {}, 44.0f, kGold);
  Scaled(caption.gameObject(), [](GameObject& o, float scale) {
    if (scale <= 1.0f)
      Stretch(o, {0.04f, 0.62f}, {0.96f, 0.98f});
    else
      Stretch(o, {0.03f, 0.49f}, {0.97f, 0.988f});
  });
  // The time to the next one, hours first from the left in every language: the clock keeps
  // its place in the area's reading direction, its numbers do not. Its boxes are lower than
  // their words' size, so that one digit and two are drawn at the same height.
  GameObject& clock = scene.CreateObject("ui:clock", &panel);
  PlaceClock(clock, false, TextScale());
  struct Part {
    const char* name;
    float x;     // its middle, in the area's width at 100% text
    float from;  // its sides in the clock's width with larger text
    float to;
    engine::Text* UpdateDailyChallengeTimer::*text;  // null: a colon between two numbers
  };
  const Part parts[] = {
      {"hoursText", 0.36f, 0.0f, 0.2842f, &UpdateDailyChallengeTimer::hoursText},
      {"ui:colon", 0.43f, 0.2842f, 0.3579f, nullptr},
      {"MintsText", 0.5f, 0.3579f, 0.6421f, &UpdateDailyChallengeTimer::MintsText},
      {"ui:colon", 0.57f, 0.6421f, 0.7158f, nullptr},
      {"secondsText", 0.64f, 0.7158f, 1.0f, &UpdateDailyChallengeTimer::secondsText}};
  for (const Part& part : parts) {
    GameObject& object = scene.CreateObject(part.name, &clock);
    const float half = (part.text != nullptr ? 120.0f : 40.0f) / 2.0f / kAreaWidth;
    Scaled(object, [half, part](GameObject& o, float scale) {
      if (scale <= 1.0f)
        Stretch(o, {part.x - half, 0.215f}, {part.x + half, 0.405f});
      else
        Stretch(o, {part.from, 0.0f}, {part.to, 1.0f});
    });
    object.AddComponent<engine::LeftToRight>();
    if (part.text != nullptr) {
      engine::Text& number = LabelAsIs(object, "", 72.0f);
      // One digit of hours stands against its colon, as two would.
      if (part.text == &UpdateDailyChallengeTimer::hoursText)
        number.align = engine::TextAlign::kRight;
      timer.*part.text = &number;
    } else
      LabelAsIs(object, ":", 72.0f, kPale);
  }
  // Wide enough for the longer languages' words.
  engine::Button& reward =
      ButtonAt(panel, "DailyRewardButton", "Collect reward", "", "", {0.5f, 0.5f}, kGreen, {});
  Scaled(reward.gameObject(), [](GameObject& o, float scale) {
    if (scale <= 1.0f)
      Stretch(o, {0.5f, 0.04f}, {0.99f, 0.58f});
    else
      Stretch(o, {0.381f, 0.012f}, {0.992f, 0.478f});
  });
  reward.gameObject().SetActive(false);
  reward.onClick = {"DailyRewardOffer", "ClaimReward", {}};
  auto& offer = panel.AddComponent<DailyRewardOffer>();
  offer.button = &reward.gameObject();
  offer.clock = &clock;
  timer._TimerPanel = &panel;
}

void BuildDailyArea(engine::Scene& scene, GameObject& menu, _DailyChallenge& daily) {
  // Placed with the menu's other controls (scenes/menu_layout.h).
  GameObject& area = scene.CreateObject("DailyChallengeArea", &menu);
  auto& timer = area.AddComponent<UpdateDailyChallengeTimer>();
  BuildChallengePanel(scene, area, daily, timer);
  BuildTimerPanel(scene, area, timer);
}

void BuildPopUp(engine::Scene& scene, GameObject& canvas, _DailyChallenge& daily) {
  GameObject& up = scene.CreateObject("Up", &canvas);
  up.transform().SetLocalPosition(kPopUpHidden);
  GameObject& down = scene.CreateObject("Down", &canvas);
  down.transform().SetLocalPosition(kPopUpShown);
  GameObject& popUp = scene.CreateObject("popUpText", &canvas);
  SetLayer(popUp, Layer::kOffers);
  // Narrow enough to pass between the HUD's power-up timers on the right and the left edge.
  Place(popUp, {0.5f, 0.5f}, {720.0f, 150.0f});
  Picture(popUp, kGreen, "round", false);
  popUp.transform().SetLocalPosition(kPopUpHidden);
  daily.popUpText = &Label(popUp, "Daily challenge complete!", 50.0f);
  daily.Up = &up.transform();
  daily.Down = &down.transform();
}

}  // namespace

void BuildGoals(engine::Scene& scene, GameObject& canvas, const _GameManager& gm) {
  auto& objectives = scene.CreateObject("ObjectiveManager").AddComponent<ObjectiveManager>();
  BuildObjectivesScreen(scene, canvas, objectives);
  BuildObjectivesPanel(scene, *gm._ShowObjPanel, objectives);
  auto* daily = scene.FindObjectOfType<_DailyChallenge>(true);
  if (daily == nullptr)
    daily = &scene.CreateObject("_DailyChallenge").AddComponent<_DailyChallenge>();
  BuildDailyArea(scene, *gm._MainMenu, *daily);
  BuildPopUp(scene, canvas, *daily);
}

void WriteGoalsSnapshot(engine::Json& snapshot) {
  if (const ObjectiveManager* objectives = ObjectiveManager::Instance)
    snapshot["objectives"] = objectives->CompletedIndexes();
  if (const _DailyChallenge* daily = _DailyChallenge::Instance) {
    snapshot["daily"] = {{"currentChallenge", daily->currentChallenge},
                         {"isChallengeComplete", daily->isChallengeComplete},
                         {"day", daily->day}};
  }
}

}  // namespace game
