#include "scenes/interface_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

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
#include "scenes/lang_layout.h"
#include "scenes/layout_kit.h"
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
const glm::vec4 kHudBacking{0.0f, 0.0f, 0.0f, 0.55f};
const glm::vec4 kTextShadow{0.1f, 0.12f, 0.25f, 0.85f};
const glm::vec4 kDarkOnGold{0.2f, 0.15f, 0.05f, 1.0f};

struct ButtonWiring {
  std::string label;
  std::string className;
  std::string operation;
  glm::vec4 colour = kGreen;
};

engine::Button& MakeButton(GameObject& object, const ButtonWiring& wiring, glm::vec2 anchor,
                           glm::vec2 size = {620.0f, 150.0f}) {
  Place(object, anchor, size);
  Background(object, wiring.colour).sprite = "round";
  LabelKeeping(object, wiring.label, 64.0f);
  engine::Button& button = ButtonOn(object, "", "");
  button.onClick = {wiring.className, wiring.operation, {}};
  return button;
}

// Buttons stacked down the lower half of a panel.
std::vector<engine::Button*> AddButtons(engine::Scene& scene, GameObject& panel,
                                        const std::vector<ButtonWiring>& wirings, float top = 0.42f,
                                        float step = 0.1f, glm::vec2 size = {620.0f, 150.0f}) {
  std::vector<engine::Button*> buttons;
  for (std::size_t i = 0; i < wirings.size(); ++i) {
    GameObject& object = scene.CreateObject("ui:" + wirings[i].label, &panel);
    const float y = top - step * static_cast<float>(i);
    buttons.push_back(&MakeButton(object, wirings[i], {0.5f, y}, size));
  }
  return buttons;
}

engine::Text& Title(engine::Scene& scene, GameObject& panel, const std::string& text,
                    float y = 0.72f, float size = 96.0f) {
  GameObject& title = scene.CreateObject("ui:title", &panel);
  Place(title, {0.5f, y}, {1000.0f, 200.0f});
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

// The sound switch: its image shows the run manager's sound sprite, a click flips the sound.
void AddSoundSwitch(engine::Scene& scene, GameObject& menu) {
  auto* gm = scene.FindObjectOfType<_GameManager>(true);
  if (gm == nullptr) return;
  GameObject& button = scene.CreateObject("SoundButton", &menu);
  Place(button, {0.88f, 0.955f}, {132.0f, 132.0f});
  gm->_SoundImage = &Background(button, kBlue);
  gm->_SoundImage->sprite = gm->_soundOn ? gm->_SoundOnSprite : gm->_SoundOffSprite;
  auto& toggle = button.AddComponent<engine::Toggle>();
  toggle.isOn = gm->_soundOn;
  toggle.onChange = {kGm, "SetSound", {}};
}

void LayOutMainMenu(engine::Scene& scene) {
  GameObject* menu = Named(scene, "_MainMenu");
  if (menu == nullptr) return;
  Fill(*menu);
  // A light shade only: a touch between the buttons reaches the game, as in a run.
  Background(*menu, {0.0f, 0.0f, 0.0f, 0.15f}, false);
  // Over the bright meadow the menu's title needs a dark copy behind it to read.
  Title(scene, *menu, "Meadow Dash", 0.8f, 140.0f).shadow = kTextShadow;
  const auto add = [&](const ButtonWiring& wiring, glm::vec2 at, glm::vec2 size,
                       float fontSize = 52.0f) -> engine::Button& {
    GameObject& object = scene.CreateObject("ui:" + wiring.label, menu);
    engine::Button& button = MakeButton(object, wiring, at, size);
    object.GetComponent<engine::Text>()->fontSize = fontSize;
    return button;
  };
  add({"Play", kGm, "PlayGame"}, {menu::kColumn, menu::Row(2)}, menu::kWide, 64.0f).hide = menu;
  // Beside Play, which gives it half its row, while there is a best run to race (RunGhost).
  add({"Race your best", "RunGhost", "RaceYourBest", kBlue}, {menu::kRightHalf, menu::Row(2)},
      menu::kHalf, 44.0f)
      .hide = menu;
  add({"Leaderboard", "Timer", "LeaderBoardCallBack", kBlue}, {menu::kLeftHalf, menu::Row(1)},
      menu::kHalf, 44.0f);
  add({"Privacy", "Timer", "OnWithdrawButtonClicked", kBlue}, {menu::kRightHalf, menu::Row(1)},
      menu::kHalf);
  if (GameObject* stats = Named(scene, "StatsPanel"))
    add({"Stats", "", "", kBlue}, {menu::kLeftHalf, menu::Row(0)}, menu::kHalf).show = stats;
  if (GameObject* coins = Named(scene, "total_Coins_Text_MainMenu")) {
    // The player's coins at the top left, a coin and the count on a dark backing as in a run,
    // so the gold reads against a pale sky.
    Place(*coins, {0.19f, 0.95f}, {340.0f, 100.0f});
    Background(*coins, kHudBacking, false).sprite = "round";
    LabelKeeping(*coins, "", 64.0f, kGold).align = engine::TextAlign::kRight;
    GameObject& coin = scene.CreateObject("ui:coin", coins);
    auto& rect = coin.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
    rect.offsetMin = {16.0f, -36.0f};
    rect.offsetMax = {88.0f, 36.0f};
    Background(coin, kGold, false).sprite = "coin";
  }
  if (GameObject* store = Named(scene, "StoreButton")) {
    Place(*store, {menu::kRightHalf, menu::Row(0)}, menu::kHalf);
    Background(*store, kGold).sprite = "round";
    LabelKeeping(*store, "Store", 52.0f, kDarkOnGold);
  }
  AddSoundSwitch(scene, *menu);
}

void LayOutHud(engine::Scene& scene, GameObject& pausePanel) {
  GameObject* hud = Named(scene, "_HudMenu");
  if (hud == nullptr) return;
  Fill(*hud);
  if (GameObject* pause = Named(scene, "PauseButton")) {
    engine::Button& button =
        MakeButton(*pause, {"II", kGm, "PauseGame", kBlue}, {0.9f, 0.95f}, {150.0f, 150.0f});
    button.show = &pausePanel;
  }
  struct HudText {
    const char* name;
    glm::vec2 anchor;
    float width;
  };
  // Room at the left of each number for its icon (scenes/hud_look.h).
  const HudText texts[] = {{"ScoreTextHud", {0.21f, 0.955f}, 400.0f},
                           {"CoinsTextHud", {0.6f, 0.955f}, 320.0f},
                           {"DistanceTextHud", {0.21f, 0.905f}, 400.0f},
                           {"DistancePopUp", {0.5f, 0.5f}, 520.0f},
                           {"BestScoreText", {0.5f, 0.765f}, 740.0f}};
  for (const auto& [name, anchor, width] : texts) {
    if (GameObject* object = Named(scene, name)) {
      Place(*object, anchor, {width, 90.0f});
      LabelKeeping(*object, "", 60.0f);
      // White numbers on a pale sky need a backing to be read.
      if (object->parentObject() == hud) Background(*object, kHudBacking, false).sprite = "round";
    }
  }
  // The bars under the texts are the HUD look's (scenes/hud_look.h).
}

// Not a panel the managers hold: the pause button opens it, its buttons close it.
GameObject& MakePausePanel(engine::Scene& scene) {
  GameObject& panel = scene.CreateObject("PausePanel", Named(scene, "Canvas"));
  panel.SetActive(false);
  SetLayer(panel, Layer::kRun);
  Fill(panel);
  Background(panel, kShade);
  Title(scene, panel, "Paused", 0.75f);
  // Above the native advertisement that the pause dialogue shows at the bottom.
  for (engine::Button* button : AddButtons(scene, panel,
                                           {{"Resume", kGm, "ResumeGame"},
                                            {"Restart", kGm, "RestartCallBackAfterLoading", kBlue},
                                            {"Main menu", kGm, "ReturnToMainMenu", kRed}},
                                           0.6f))
    button->hide = &panel;
  return panel;
}

void LayOutTexts(engine::Scene& scene, GameObject& panel, const std::vector<const char*>& names,
                 float top = 0.62f, float height = 90.0f) {
  float y = top;
  for (const char* name : names) {
    if (GameObject* object = Named(scene, name)) {
      Place(*object, {0.5f, y}, {900.0f, height});
      LabelKeeping(*object, "", 60.0f);
      y -= 0.05f;
    }
  }
  (void)panel;
}

// Values with a caption on their left: the caption reads what the number is.
void LayOutCaptioned(engine::Scene& scene,
                     const std::vector<std::pair<const char*, const char*>>& rows,
                     float top = 0.62f) {
  float y = top;
  for (const auto& [name, caption] : rows) {
    GameObject* value = Named(scene, name);
    if (value == nullptr) continue;
    // Wide enough for the longer captions of other languages at full size.
    Place(*value, {0.5f, y}, {900.0f, 80.0f});
    LabelKeeping(*value, "", 56.0f).align = engine::TextAlign::kRight;
    GameObject& label = scene.CreateObject("ui:caption", value);
    Stretch(label, {0.0f, 0.0f}, {0.7f, 1.0f});
    Label(label, caption, 52.0f, {0.80f, 0.85f, 1.0f, 1.0f}).align = engine::TextAlign::kLeft;
    y -= 0.045f;
  }
}

// Where she died and what hit her stay in sight: the run's end panels keep the lower middle
// of the screen clear, their words and buttons above it.
constexpr float kRunEndBottom = 0.33f;

void LayOutRunEnd(engine::Scene& scene) {
  if (GameObject* over = CardAbove(scene, "_GameOver", kRunEndBottom, kCard)) {
    Title(scene, *over, "Game over", 0.745f, 88.0f);
    AddButtons(scene, *over, {{"Play again", kGm, "Restart"}}, 0.46f, 0.086f, {620.0f, 140.0f});
    // Beside Play again while there is a best run to race (RunGhost).
    GameObject& race = scene.CreateObject("ui:Race your best", over);
    MakeButton(race, {"Race your best", "RunGhost", "RaceYourBestAgain", kBlue}, {0.715f, 0.46f},
               {440.0f, 140.0f});
    // The replay beside the way back, so the card keeps its height.
    GameObject& watch = scene.CreateObject("ui:Watch replay", over);
    MakeButton(watch, {"Watch replay", "ReplayControls", "WatchLastRun", kBlue}, {0.285f, 0.374f},
               {440.0f, 140.0f});
    GameObject& menu = scene.CreateObject("ui:Main menu", over);
    MakeButton(menu, {"Main menu", kGm, "ReturnToMainMenu", kRed}, {0.715f, 0.374f},
               {440.0f, 140.0f});
    LayOutCaptioned(scene,
                    {{"scoreText_GO", "Score"},
                     {"Distancetext_GO", "Distance"},
                     {"Coins_Text_GO", "Coins"},
                     {"HighScoreGO", "Best score"}},
                    0.68f);
  }
  // Nearly opaque: a tutorial prompt still up while time stands still does not show through.
  if (GameObject* saveMe = CardAbove(scene, "_SaveMePanel", kRunEndBottom, kSaveMeShade)) {
    Title(scene, *saveMe, "Save me?", 0.78f);
    AddButtons(scene, *saveMe,
               {{"Revive (video)", "PlayerSaveMe", "PlayRewardedVideo"},
                {"No thanks", "PlayerSaveMe", "NotRevive", kRed}},
               0.54f, 0.1f);
    // Room for the question in two lines.
    LayOutTexts(scene, *saveMe, {"saveMeText"}, 0.67f, 170.0f);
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

void LayOutStats(engine::Scene& scene) {
  GameObject* stats = Card(scene, "StatsPanel", "Your records", {});
  if (stats == nullptr) return;
  GameObject& balance = scene.CreateObject("CoinsToSpend", stats);
  balance.AddComponent<engine::Text>();
  balance.AddComponent<BalanceLine>();
  LayOutCaptioned(scene,
                  {{"CoinsToSpend", "Coins to spend"},
                   {"TotalDistanceCovered", "Distance run"},
                   {"Total_GamesPlayed", "Games played"},
                   {"Total_Coins_stats", "Coins collected"},
                   {"HighestScoreText", "Best score"},
                   {"BestDistanceText", "Best distance"},
                   {"highestCoinsText", "Most coins in a run"}},
                  0.645f);
  // Above the native advertisement of menu pop-ups, side by side.
  GameObject& best = scene.CreateObject("ui:Watch the best run", stats);
  MakeButton(best, {"Watch the best run", "ReplayControls", "WatchBestRun", kBlue}, {0.36f, 0.3f},
             {560.0f, 140.0f});
  GameObject& close = scene.CreateObject("ui:Close", stats);
  MakeButton(close, {"Close", "", "", kRed}, {0.79f, 0.3f}, {300.0f, 140.0f}).hide = stats;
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
    race->menuPlay = named("ui:Play", "_MainMenu");
    race->overRace = named("ui:Race your best", "_GameOver");
    race->overPlay = named("ui:Play again", "_GameOver");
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
  Title(scene, *screen, "Upgrades", 0.88f);
  auto& labels = screen->AddComponent<StoreLabels>();
  GameObject& coins = scene.CreateObject("ui:coins", screen);
  Place(coins, {0.5f, 0.83f}, {800.0f, 90.0f});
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
  for (const Upgrade& upgrade : upgrades) {
    GameObject* button = engine::FindByPath(*screen, upgrade.button);
    if (button == nullptr) continue;
    Background(*button, kBlue).sprite = "round";
    GameObject& name = scene.CreateObject("ui:name", button);
    Place(name, {0.5f, 0.72f}, {800.0f, 80.0f});
    Label(name, upgrade.name, 60.0f);
    GameObject& price = scene.CreateObject("ui:price", button);
    Place(price, {0.5f, 0.45f}, {800.0f, 60.0f});
    labels.rows.push_back(
        {&Label(price, "", 48.0f, kPaleGold), upgrade.duration, upgrade.price, upgrade.level});
    if (GameObject* bar = engine::FindByPath(*button, "LevelBar")) {
      Stretch(*bar, {0.08f, 0.1f}, {0.92f, 0.22f});
      Background(*bar, kGold, false);
    }
  }
  if (GameObject* back = Named(scene, "StoreBack")) {
    Place(*back, {0.15f, 0.955f}, {280.0f, 140.0f});
    Background(*back, kRed).sprite = "round";
    LabelKeeping(*back, "Back", 52.0f);
  }
  if (store->_Store != nullptr) {
    Place(*store->_Store, {0.5f, 0.17f}, {800.0f, 120.0f});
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
  Card(scene, "popup2xLoading", "Double coins this run?",
       {{"Watch a video", kGm, "PlayRewardedVideo2X"},
        {"No thanks", kGm, "onNoButtonClicked", kRed}});
}

void LayOutPrompts(engine::Scene& scene) {
  if (GameObject* exit =
          Card(scene, "_ExitPanel", "Leave the game?", {{"Yes", kGm, "GameExit", kRed}})) {
    GameObject& no = scene.CreateObject("ui:No", exit);
    MakeButton(no, {"No", kGm, "GameNotExit"}, {0.5f, 0.32f}).hide = exit;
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
  }
  Card(scene, "SettingsPopup", "Withdraw your consent?",
       {{"Yes", "Timer", "OnSettingsYesClicked", kRed}, {"No", "Timer", "OnSettingsNoClicked"}});
  if (GameObject* gdpr = Card(scene, "GDPRPopup", "Your privacy", {})) {
    if (GameObject* accept = Named(scene, "AccetptButton"))
      MakeButton(*accept, {"Accept", "", ""}, {0.5f, 0.42f}).hide = gdpr;
    if (GameObject* ok = Named(scene, "OkButton"))
      MakeButton(*ok, {"OK", "", ""}, {0.5f, 0.32f}).hide = gdpr;
  }
  if (GameObject* confirm = Card(scene, "rewardedVideoCinfirmationPanel", "Free coins?", {})) {
    LayOutTexts(scene, *confirm, {"panelLabelText"}, 0.62f, 170.0f);
    if (GameObject* yes = Named(scene, "yesBtn"))
      MakeButton(*yes, {"Yes", "PlayerSaveMe", "YesBtn"}, {0.5f, 0.42f});
    if (GameObject* no = Named(scene, "noBtn"))
      MakeButton(*no, {"No", "", "", kRed}, {0.5f, 0.32f}).hide = confirm;
    if (GameObject* ok = Named(scene, "okBtn"))
      MakeButton(*ok, {"OK", "", ""}, {0.5f, 0.22f}).hide = confirm;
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
  GameObject& pause = MakePausePanel(scene);
  LayOutMainMenu(scene);
  LayOutHud(scene, pause);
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
