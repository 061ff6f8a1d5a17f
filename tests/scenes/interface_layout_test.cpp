#include "scenes/interface_layout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "progress/data_manager.h"
#include "run/player_save_me.h"
#include "run/timer.h"
#include "store/store_managers.h"
#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

class InterfaceLayoutTest : public GameSceneTest {
 protected:
  static constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

  engine::Scene& scene() { return *runtime_->scene(); }

  // A run of 400 points recorded into folder and ended at game over: a run to watch again and,
  // as the best one, a run to race.
  void RecordARun(const std::filesystem::path& folder) {
    engine::RecordingStart start;
    start.version = "9.9";
    runtime_->recorder().Start(start);
    runtime_->recorder().SetFolder(folder);
    runtime_->recorder().BeginRun(1);
    runtime_->recorder().EndRun(400, 100, "gameover");
  }

  // The first shown button labelled text, on itself or on one of its children.
  engine::GameObject* ButtonLabelled(const std::string& text) {
    const auto labelled = [&](const engine::GameObject& o) {
      const auto* label = o.GetComponent<engine::Text>();
      return label != nullptr && label->text == text;
    };
    for (engine::GameObject* object : engine::ui::DrawOrder(scene())) {
      if (object->GetComponent<engine::Button>() == nullptr) continue;
      if (labelled(*object)) return object;
      for (engine::Transform* child : object->transform().children())
        if (labelled(child->gameObject())) return object;
    }
    return nullptr;
  }
  // The text of the first shown label starting with prefix, or "".
  std::string TextStartingWith(const std::string& prefix) {
    for (engine::GameObject* object : engine::ui::DrawOrder(scene())) {
      const auto* label = object->GetComponent<engine::Text>();
      if (label != nullptr && label->text.rfind(prefix, 0) == 0) return label->text;
    }
    return "";
  }

  // A click on the first shown button labelled text; false (and a failure) without one.
  bool ClickLabelled(const std::string& text) {
    engine::GameObject* button = ButtonLabelled(text);
    if (button == nullptr) ADD_FAILURE() << "no shown button labelled " << text;
    return button != nullptr && Click(*button);
  }
  // The top-level panel that a tap at the centre of the object reaches.
  engine::GameObject* PanelTappedAt(engine::GameObject& object) {
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    engine::GameObject* hit = engine::ui::HitTest(scene(), (rect.min + rect.max) * 0.5f, kScreen);
    while (hit != nullptr && hit->parentObject() != scene().Find("Canvas"))
      hit = hit->parentObject();
    return hit;
  }
  std::vector<std::string> SnapshotPanels() {
    PlayScript("snapshot\n");
    const engine::Json snapshot = sink_.OfKind("snapshot").back();
    std::vector<std::string> names;
    for (const auto& name : snapshot["panels"]) names.push_back(name.get<std::string>());
    return names;
  }

  // frames: frames run with each screen up before it is looked at (for what shows by itself).
  void ControlsAreLargeReadableAndClearOfTheAds(int frames = 0);
  std::set<const engine::GameObject*> watched_;  // the controls the check looked at

  // A mouse click at the centre of the object, as the window delivers it.
  bool Click(engine::GameObject& object) {
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
    engine::ui::Pointer pointer;
    pointer.Down(scene(), centre, kScreen);
    return pointer.Up(scene(), centre, kScreen);
  }
};

// Every button names an operation that a behaviour of the scene offers, so no click is lost.
TEST_F(InterfaceLayoutTest, EveryButtonIsWiredToAnOperationOfTheScene) {
  int wired = 0;
  for (const auto& object : scene().objects()) {
    const auto* button = object->GetComponent<engine::Button>();
    if (button == nullptr || button->onClick.empty()) continue;
    SCOPED_TRACE(object->name() + " -> " + button->onClick.className + "." +
                 button->onClick.operation);
    engine::Behaviour* target = scene().FindBehaviour(button->onClick.className, false);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->operations().Find(button->onClick.operation), nullptr);
    ++wired;
  }
  EXPECT_GE(wired, 15);
}

TEST_F(InterfaceLayoutTest, EveryPanelHasItsRectangleOnTheCanvas) {
  for (const auto& object : scene().objects()) {
    if (object->panelName().empty()) continue;
    SCOPED_TRACE(object->panelName());
    EXPECT_NE(object->GetComponent<engine::RectTransform>(), nullptr);
    const engine::UiRect rect = engine::ui::RectOf(*object, kScreen);
    EXPECT_GT(rect.size().x, 0.0f);
    EXPECT_GT(rect.size().y, 0.0f);
  }
}

TEST_F(InterfaceLayoutTest, ARunIsStartedPausedResumedAndLeftWithClicks) {
  engine::GameObject* play = ButtonLabelled("Play");
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(Click(*play));
  EXPECT_TRUE(Shown(gm()._Loading));
  EXPECT_FALSE(Shown(gm()._MainMenu));
  ASSERT_NE(ButtonLabelled("No thanks"), nullptr);
  ASSERT_TRUE(Click(*ButtonLabelled("No thanks")));
  Seconds(5.0);  // loading
  Seconds(5.0);  // the countdown, then the bear and the HUD
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  ASSERT_NE(ButtonLabelled("II"), nullptr);
  ASSERT_TRUE(Click(*ButtonLabelled("II")));
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  ASSERT_NE(ButtonLabelled("Main menu"), nullptr);
  ASSERT_TRUE(Click(*ButtonLabelled("Main menu")));
  EXPECT_TRUE(Shown(gm()._MainMenu));
  EXPECT_FALSE(Shown(gm()._HudMenu));
  EXPECT_EQ(ButtonLabelled("Resume"), nullptr);  // the pause panel closed
}

// The five-second wait before a run shows its progress; the offer over the panel holds it at 0.
TEST_F(InterfaceLayoutTest, TheLoadingBarFillsWithTheWaitBeforeARun) {
  engine::GameObject* bar = nullptr;
  for (const auto& object : scene().objects())
    if (object->name() == "ui:progress") bar = object.get();
  ASSERT_NE(bar, nullptr);
  const auto& slider = *bar->GetComponent<engine::Slider>();
  gm().PlayGame();
  Seconds(2.0);
  EXPECT_TRUE(Shown(bar));
  EXPECT_FLOAT_EQ(slider.value, 0.0f);
  gm().NoButtononLoadingFinal();
  Seconds(2.5);
  EXPECT_NEAR(slider.value, 0.5f, 0.02f);
  Seconds(2.4);
  EXPECT_GT(slider.value, 0.96f);
  Seconds(0.2);
  EXPECT_FALSE(Shown(bar));  // the run has begun
}

TEST_F(InterfaceLayoutTest, TheSoundSwitchMutesAndUnmutesAndShowsItsState) {
  engine::GameObject* sound = scene().Find("SoundButton");
  ASSERT_NE(sound, nullptr);
  const auto* image = sound->GetComponent<engine::Image>();
  EXPECT_EQ(image->sprite, gm()._SoundOnSprite);
  ASSERT_TRUE(Click(*sound));
  EXPECT_FALSE(gm()._soundOn);
  EXPECT_EQ(image->sprite, gm()._SoundOffSprite);
  EXPECT_FLOAT_EQ(engine::Runtime::Get().audio().masterVolume(), 0.0f);
  ASSERT_TRUE(Click(*sound));
  EXPECT_TRUE(gm()._soundOn);
  EXPECT_EQ(image->sprite, gm()._SoundOnSprite);
  EXPECT_FLOAT_EQ(engine::Runtime::Get().audio().masterVolume(), 1.0f);
}

// The store opens from the menu, shows each upgrade's duration and price, and an upgrade
// bought by a click shows its new values at once.
TEST_F(InterfaceLayoutTest, TheStoreShowsPricesAndAClickBuysAnUpgrade) {
  DataManager::data->TotalCoins(1200);
  ASSERT_NE(ButtonLabelled("Store"), nullptr);
  ASSERT_TRUE(Click(*ButtonLabelled("Store")));
  Frames(1);
  EXPECT_EQ(TextStartingWith("Coins:"), "Coins: 1200");
  EXPECT_EQ(TextStartingWith("10 s"), "10 s - next: 500 coins");
  engine::GameObject* shield = ButtonLabelled("Shield");
  ASSERT_NE(shield, nullptr);
  ASSERT_TRUE(Click(*shield));
  Frames(1);
  EXPECT_FLOAT_EQ(_StoreManagers::instance->_ShieldTime, 15.0f);
  EXPECT_EQ(TextStartingWith("15 s"), "15 s - next: 1000 coins");
  EXPECT_EQ(TextStartingWith("Coins:"), "Coins: 700");
  ASSERT_TRUE(Click(*ButtonLabelled("Back")));
  EXPECT_EQ(ButtonLabelled("Shield"), nullptr);  // the store closed
  EXPECT_NE(ButtonLabelled("Play"), nullptr);
}

TEST_F(InterfaceLayoutTest, TheRateUsAnswersCloseThePanelAndOpenTheSaveMeOffer) {
  StartRun();
  Seconds(10.0);
  gm().ShowRateUsPanel();
  ASSERT_TRUE(Shown(gm().rateUsPanel));
  ASSERT_NE(ButtonLabelled("Not now"), nullptr);
  ASSERT_TRUE(Click(*ButtonLabelled("Not now")));
  EXPECT_FALSE(Shown(gm().rateUsPanel));
  EXPECT_TRUE(Shown(PlayerSaveMe::instance->_SaveMePanel));
}

// A question opened over a panel is drawn over it and takes the taps on the spot of the
// covered buttons.
TEST_F(InterfaceLayoutTest, AQuestionIsOnTopOfThePanelItOpensFrom) {
  engine::GameObject* play = ButtonLabelled("Play");
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(ClickLabelled("Privacy"));
  engine::GameObject* settings = Timer::time->SettingsPopup;
  ASSERT_TRUE(Shown(settings));
  EXPECT_EQ(PanelTappedAt(*play), settings);
  ASSERT_TRUE(ClickLabelled("No"));
  EXPECT_FALSE(Shown(settings));
  // The quit question, asked on the bare menu, over everything the menu shows.
  PressBackKey();
  Seconds(2.0);  // the quit question follows an advertisement
  ASSERT_TRUE(Shown(gm()._ExitPanel));
  EXPECT_EQ(PanelTappedAt(*play), gm()._ExitPanel);
  const std::vector<std::string> panels = SnapshotPanels();
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels.back(), "_ExitPanel");
}

// Play again after a game over: the offer is on top, and declining it leaves only the run.
TEST_F(InterfaceLayoutTest, AfterAGameOverTheOfferIsOnTopAndItsAnswerLeavesOnlyTheRun) {
  ASSERT_TRUE(ClickLabelled("Play"));
  ASSERT_TRUE(ClickLabelled("No thanks"));
  Seconds(10.0);
  gm().GameOver();
  ASSERT_TRUE(Shown(gm()._GameOver));
  engine::GameObject* again = engine::FindByPath(*gm()._GameOver, "ui:Play again");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(Click(*again));
  engine::GameObject* no = ButtonLabelled("No thanks");
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(PanelTappedAt(*no), gm().popup2xLoading);
  const std::vector<std::string> offered = SnapshotPanels();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.back(), "popup2xLoading");
  ASSERT_TRUE(Click(*no));
  Seconds(11.0);
  const std::vector<std::string> running = SnapshotPanels();
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(running.front(), "_HudMenu");
  for (const std::string& name : running) {
    EXPECT_TRUE(name == "_HudMenu" || name == "BestScoreText" || name == "powerUpText") << name;
  }
}

// Restart in the pause menu ends the paused run: the new run has one path, as the first had.
TEST_F(InterfaceLayoutTest, ARestartFromThePauseMenuLeadsToACountdownOnOnePath) {
  ASSERT_TRUE(ClickLabelled("Play"));
  ASSERT_TRUE(ClickLabelled("No thanks"));
  Seconds(5.1);
  KeepHerRunning();
  Seconds(9.9);
  const std::size_t pool = path().activePaths.size();
  const int shown = ShownChunks();
  ASSERT_GT(pool, 0u);
  ASSERT_TRUE(ClickLabelled("II"));
  ASSERT_TRUE(ClickLabelled("Restart"));
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(ButtonLabelled("Resume"), nullptr);
  KeepHerRunning();
  Frames(1);
  EXPECT_TRUE(Shown(&Timer::time->timerText->gameObject()));  // the countdown
  Seconds(15.0);
  EXPECT_EQ(path().activePaths.size(), pool);
  EXPECT_EQ(ShownChunks(), shown);
}

// The pause dialogue asks for its native advertisement and banner when it opens and hides the
// advertisement when it closes.
TEST_F(InterfaceLayoutTest, ThePauseDialogueShowsItsAdsWhileItIsOpen) {
  ASSERT_TRUE(ClickLabelled("Play"));
  ASSERT_TRUE(ClickLabelled("No thanks"));
  Seconds(10.0);
  const std::size_t mark = sink_.records.size();
  ASSERT_TRUE(ClickLabelled("II"));
  const std::vector<std::string> opened = sink_.AdCalls(mark);
  for (const char* call : {"showNative OnPause", "showBanner OnPause"})
    EXPECT_NE(std::find(opened.begin(), opened.end(), call), opened.end())
        << call << " in " << ::testing::PrintToString(opened);
  const std::size_t open = sink_.records.size();
  ASSERT_TRUE(ClickLabelled("Resume"));
  const std::vector<std::string> closed = sink_.AdCalls(open);
  EXPECT_NE(std::find(closed.begin(), closed.end(), "hideNative"), closed.end())
      << ::testing::PrintToString(closed);
}

// The contrast ratio of two opaque colours, as the accessibility guidelines define it.
float Contrast(glm::vec4 a, glm::vec4 b) {
  const auto luminance = [](glm::vec4 c) {
    const auto linear = [](float v) {
      return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The free space between two rectangles, in pixels; negative when they overlap.
float Clearance(const engine::UiRect& a, const engine::UiRect& b) {
  return std::max({b.min.x - a.max.x, a.min.x - b.max.x, b.min.y - a.max.y, a.min.y - b.max.y});
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// At the smallest phone size, at every text size, every control of these screens is big
// enough for a finger, its words big enough to read and dark or light enough against their
// button, no two controls overlap, and all of them stay above the bottom banner and, on the
// screens where the native advertisement can show at the foot, clear of it.
TEST_F(InterfaceLayoutTest, ControlsAreLargeReadableAndClearOfTheAdsOnASmallPhone) {
  for (const float textScale : {1.0f, 1.25f, 1.5f}) {
    SCOPED_TRACE(::testing::Message() << textScale * 100 << "% text");
    runtime_->app().SetTextScale(textScale);
    Frames(1);  // laid out again for it
    ControlsAreLargeReadableAndClearOfTheAds();
  }
}

// And so with a run just ended to watch again and a best run to race: the menu and the game
// over have their race buttons, the game over and the objectives panel "Watch replay", the
// stats screen "Watch the best run".
TEST_F(InterfaceLayoutTest, WithARunToWatchAndOneToRaceTheButtonsStillFitOnASmallPhone) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("layout-runs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  RecordARun(folder);
  Frames(1);
  ASSERT_FALSE(runtime_->recorder().lastFile().empty());
  for (const float textScale : {1.0f, 1.25f, 1.5f}) {
    SCOPED_TRACE(::testing::Message() << textScale * 100 << "% text");
    runtime_->app().SetTextScale(textScale);
    Frames(1);
    ControlsAreLargeReadableAndClearOfTheAds(2);
  }
  for (const char* button : {"ui:Race your best", "ui:Watch replay", "ui:Watch the best run"}) {
    int shownIn = 0;
    for (const auto& object : scene().objects())
      shownIn += object->name() == button && watched_.contains(object.get());
    EXPECT_GE(shownIn, 1) << button << " was not on a screen the check looked at";
  }
  std::filesystem::remove_all(folder);
}

// The stats' lines reach down to the buttons under them, with or without "Watch the best
// run" (shown once there is a best run): no empty band between the list and the buttons, and
// at 100% a lone Close stands in the middle.
TEST_F(InterfaceLayoutTest, TheStatsLinesReachDownToTheButtonsWithOrWithoutTheBestRun) {
  engine::GameObject* stats = nullptr;
  for (const auto& object : scene().objects())
    if (object->name() == "StatsPanel") stats = object.get();
  ASSERT_NE(stats, nullptr);
  engine::GameObject* list = engine::FindByPath(*stats, "ui:lines");
  engine::GameObject* best = engine::FindByPath(*stats, "ui:Watch the best run");
  engine::GameObject* close = engine::FindByPath(*stats, "ui:Close");
  ASSERT_TRUE(list != nullptr && best != nullptr && close != nullptr);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("stats-runs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  for (const bool bestRun : {false, true}) {
    if (bestRun) RecordARun(folder);
    for (const float textScale : {1.0f, 1.25f, 1.5f}) {
      SCOPED_TRACE(::testing::Message() << textScale * 100 << "% text, best run " << bestRun);
      runtime_->app().SetTextScale(textScale);
      Frames(1);
      stats->SetActive(true);
      Frames(2);
      ASSERT_EQ(Shown(best), bestRun);
      float buttonsTop = engine::ui::RectOf(*close, kScreen).max.y;
      if (bestRun) buttonsTop = std::max(buttonsTop, engine::ui::RectOf(*best, kScreen).max.y);
      const float gap = engine::ui::RectOf(*list, kScreen).min.y - buttonsTop;
      EXPECT_GE(gap, 0.0f);
      EXPECT_LE(gap, 30.0f);
      if (!bestRun && textScale == 1.0f) {
        const engine::UiRect alone = engine::ui::RectOf(*close, kScreen);
        EXPECT_NEAR((alone.min.x + alone.max.x) / 2, kScreen.x / 2, 1.0f);
      }
      stats->SetActive(false);
      Frames(1);
    }
  }
  std::filesystem::remove_all(folder);
}

void InterfaceLayoutTest::ControlsAreLargeReadableAndClearOfTheAds(int frames) {
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  const float scale = engine::ui::CanvasScale(kPhone);
  const engine::UiRect native = engine::ui::RectOf(*gm().nativeAd_GB_Down, kPhone);
  const float banner = 0.08f * kPhone.y;
  // The menu's native advertisement stays up after the more-games panel and, for 3 s, after the
  // character screen close: every screen opened from the menu can have it at its foot.
  const std::vector<std::pair<const char*, bool>> panels = {
      {"_MainMenu", true},          {"PausePanel", true},       {"StatsPanel", true},
      {"StoreScreen", true},        {"ObjectivesScreen", true}, {"LanguagePanel", true},
      {"CharacterSelection", true}, {"MoreGamesPanel", false},  {"ConsentScreen", true},
      {"_SaveMePanel", false},      {"_GameOver", false},       {"_ShowObjPanel", false},
      {"popup2xLoading", false},    {"SettingsPopup", true},    {"rateUsPanel", true},
      {"_ExitPanel", true},         {"OptionsScreen", true}};
  for (const auto& [name, showsNative] : panels) {
    SCOPED_TRACE(name);
    engine::GameObject* panel = nullptr;
    for (const auto& object : scene().objects())
      if (object->name() == name) panel = object.get();
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    Frames(frames);
    // What shows only at times: the consent card's answers, and the daily area's clock with
    // its reward once the challenge is done.
    for (const char* hidden :
         {"ui:card/AcceptButton", "ui:card/DeclineButton", "ui:card/PrivacyPolicyButton",
          "DailyChallengeArea/_TimerPanel", "DailyChallengeArea/_TimerPanel/DailyRewardButton"})
      if (engine::GameObject* object = engine::FindByPath(*panel, hidden)) object->SetActive(true);
    std::vector<std::pair<engine::GameObject*, engine::UiRect>> controls;
    for (engine::GameObject* object : engine::ui::DrawOrder(scene())) {
      bool inPanel = false;
      for (engine::GameObject* o = object; o != nullptr; o = o->parentObject())
        inPanel |= o == panel;
      if (!inPanel) continue;
      engine::UiRect rect = engine::ui::RectOf(*object, kPhone);
      // In a list that scrolls, only what lies in the list's view shows; a control the view's
      // edge cuts is scrolled into the view to be pressed (its size is looked at there).
      bool hidden = false, cut = false;
      for (engine::GameObject* o = object->parentObject(); o != nullptr; o = o->parentObject()) {
        if (o->GetComponent<engine::ScrollView>() == nullptr) continue;
        const engine::UiRect view = engine::ui::RectOf(*o, kPhone);
        const engine::UiRect whole = rect;
        rect = {glm::max(rect.min, view.min), glm::min(rect.max, view.max)};
        hidden = rect.min.y >= rect.max.y;
        cut = rect.min != whole.min || rect.max != whole.max;
      }
      if (hidden) continue;
      const auto* text = object->GetComponent<engine::Text>();
      if (text != nullptr && !text->text.empty()) {
        EXPECT_GE(text->fontSize * scale, 14.0f) << object->name();
        const engine::GameObject* backed = object;
        while (backed != nullptr && backed->GetComponent<engine::Image>() == nullptr)
          backed = backed->parentObject();
        const auto* image = backed != nullptr ? backed->GetComponent<engine::Image>() : nullptr;
        if (image != nullptr && image->colour.a >= 0.99f && backed != panel) {
          EXPECT_GE(Contrast(text->colour, image->colour), 4.5f) << object->name();
        }
      }
      const auto* button = object->GetComponent<engine::Button>();
      const auto* toggle = object->GetComponent<engine::Toggle>();
      if (button == nullptr && toggle == nullptr) continue;
      if (button != nullptr || toggle->interactable) {
        if (!cut) {
          EXPECT_GE(rect.size().y, 44.0f) << object->name();
        }
        for (const auto& [other, otherRect] : controls)
          EXPECT_GE(Clearance(rect, otherRect), 8.0f) << object->name() << " and " << other->name();
        controls.emplace_back(object, rect);
        watched_.insert(object);
      }
      EXPECT_GE(rect.min.y, banner) << object->name();
      EXPECT_FALSE(showsNative && Overlap(rect, native)) << object->name();
    }
    EXPECT_FALSE(controls.empty());
    panel->SetActive(false);
  }
}

// The panels that leave the lower screen clear draw their backing first, behind their words
// and the cause-of-death picture, which would otherwise be dimmed by it.
TEST_F(InterfaceLayoutTest, TheRunEndPanelsDrawTheirBackingBehindWhatTheyShow) {
  for (engine::GameObject* panel : {gm()._GameOver, PlayerSaveMe::instance->_SaveMePanel}) {
    SCOPED_TRACE(panel->name());
    panel->SetActive(true);
    const std::vector<engine::GameObject*> order = engine::ui::DrawOrder(scene());
    const auto backing =
        std::find(order.begin(), order.end(), engine::FindByPath(*panel, "ui:backing"));
    ASSERT_NE(backing, order.end());
    int shown = 0;
    for (auto it = order.begin(); it != order.end(); ++it) {
      if ((*it)->parentObject() != panel || *it == *backing) continue;
      const auto* text = (*it)->GetComponent<engine::Text>();
      const auto* image = (*it)->GetComponent<engine::Image>();
      if ((text == nullptr || text->text.empty()) && image == nullptr) continue;
      EXPECT_GT(it, backing) << (*it)->name();
      ++shown;
    }
    EXPECT_GE(shown, 2);
    panel->SetActive(false);
  }
}

TEST_F(InterfaceLayoutTest, TheRunnerAndTheShownChunksHaveFigures) {
  EXPECT_FALSE(gm().player->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
  EXPECT_FALSE(gm().bear->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
  for (engine::GameObject* chunk : path().activePaths)
    EXPECT_FALSE(chunk->GetComponents<engine::MeshRenderer>().empty()) << chunk->name();
  EXPECT_NE(scene().FindObjectOfType<engine::Camera>(), nullptr);
}

}  // namespace
}  // namespace game::testing
