#include "frontend/game_options.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/focus.h"
#include "platform/ui/layout.h"
#include "platform/ui/show_transition.h"
#include "progress/settings_keys.h"
#include "run/player_save_me.h"
#include "support/launch_fixture.h"

namespace game {
namespace {

using engine::KeyAction;

class GameOptionsTest : public testing::LaunchTest {
 protected:
  GameOptions& options() { return *GameOptions::Instance; }
  engine::GameObject& screen() { return *options().OptionsScreen; }
  engine::Json Snapshot() {
    engine::Json snapshot;
    WriteGameSnapshot(snapshot);
    return snapshot.at("options");
  }
  // The stored entries of the options, to start the next launch with.
  std::map<std::string, engine::Json> StoredOptions() {
    std::map<std::string, engine::Json> stored;
    for (const auto& r : sink_.OfKind("store")) stored[r["key"]] = r;
    return stored;
  }
  void Relaunch() {
    const auto stored = StoredOptions();
    Launch([&](engine::SettingsStore& store) {
      for (const auto& [key, r] : stored) {
        if (r["type"] == "int") store.SetInt(key, r["value"].get<int>());
        if (r["type"] == "string") store.SetString(key, r["value"].get<std::string>());
      }
    });
  }
  void PressNamed(const std::string& name) {
    runtime_->input().BeginFrame();
    runtime_->input().PressNamedKey(name);
    runtime_->Frame(kFrame);
  }
};

TEST_F(GameOptionsTest, EachOptionIsStoredShownInTheSnapshotAndKeptForTheNextLaunch) {
  const engine::Json before = Snapshot();
  EXPECT_EQ(before["reducedMotion"], false);
  EXPECT_EQ(before["tapSteering"], false);
  EXPECT_EQ(before["textScale"], 100);
  EXPECT_EQ(before["keys"]["jump"], (std::vector<std::string>{"Up", "W"}));
  PlayScript(
      "tap OptionsButton\nframes 2\ntap ReducedMotion\nframes 2\ntap TapSteering\nframes 2\n"
      "tap TextScale\nframes 2\ntap TextScale\nframes 2\ntap KeyJump\nframes 2\n"
      "key named Space\nframes 2");
  EXPECT_TRUE(Shown(&screen()));
  const auto stored = StoredOptions();
  EXPECT_EQ(stored.at("ReducedMotion")["value"], 1);
  EXPECT_EQ(stored.at("TapSteering")["value"], 1);
  EXPECT_EQ(stored.at("TextScale")["value"], 150);
  EXPECT_EQ(stored.at("KeyJump")["value"], "Space");
  EXPECT_EQ(runtime_->app().textScale(), 1.5f);
  EXPECT_TRUE(runtime_->app().reducedMotion());
  Relaunch();
  const engine::Json after = Snapshot();
  EXPECT_EQ(after["reducedMotion"], true);
  EXPECT_EQ(after["tapSteering"], true);
  EXPECT_EQ(after["textScale"], 150);
  EXPECT_EQ(after["keys"]["jump"], std::vector<std::string>{"Space"});
  EXPECT_EQ(*runtime_->input().keyMap().ActionOf("space"), KeyAction::kJump);
  EXPECT_TRUE(runtime_->app().reducedMotion());
  // The size goes round: 150 is followed by the normal size.
  options().NextTextScale();
  EXPECT_EQ(Snapshot()["textScale"], 100);
}

TEST_F(GameOptionsTest, ReducedMotionFollowsTheDesktopUntilThePlayerChooses) {
  struct Case {
    const char* name;
    std::optional<bool> desktop;
    std::optional<int> stored;
    bool reduced;
  };
  const Case cases[] = {
      {"nothing says", std::nullopt, std::nullopt, false},
      {"the desktop prefers it", true, std::nullopt, true},
      {"the desktop does not", false, std::nullopt, false},
      {"the player switched it off", true, 0, false},
      {"the player switched it on", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->app().SetDesktopReducedMotion(c.desktop);
    if (c.stored) runtime_->prefs().SetInt(keys::kReducedMotion, *c.stored);
    runtime_->LoadScene(BuildGameScene());
    Frames(1);
    EXPECT_EQ(options().reducedMotion(), c.reduced);
    EXPECT_EQ(runtime_->app().reducedMotion(), c.reduced);
    EXPECT_EQ(options().reducedMotionToggle->isOn, c.reduced);
  }
}

TEST_F(GameOptionsTest, AStoredValueThatIsNoChoiceReadsAsTheDefault) {
  Launch([](engine::SettingsStore& store) {
    store.SetInt(keys::kTextScale, 400);
    store.SetString(keys::kKeyJump, "Escape");
    store.SetString(keys::kKeySlide, "J");
  });
  EXPECT_EQ(options().textScale(), 100);
  EXPECT_EQ(runtime_->app().textScale(), 1.0f);
  EXPECT_TRUE(runtime_->input().keyMap().IsDefault(KeyAction::kJump));
  EXPECT_EQ(runtime_->input().keyMap().KeysOf(KeyAction::kSlide), std::vector<std::string>{"J"});
}

TEST_F(GameOptionsTest, AKeyButtonWaitsForTheNextKeyWhichTheBackKeyOrItsButtonCancel) {
  screen().SetActive(true);
  options().ListenForKey("slide");
  Frames(1);
  EXPECT_TRUE(runtime_->input().listeningForKey());
  EXPECT_EQ(options().keyTexts[1]->text, "Press a key");
  PressNamed("Tab");  // works the interface; not a choice
  EXPECT_EQ(options().listening(), KeyAction::kSlide);
  PressNamed("Escape");
  EXPECT_FALSE(options().listening());
  EXPECT_FALSE(runtime_->input().listeningForKey());
  EXPECT_TRUE(Shown(&screen()));  // the back key stopped the wait, it did not close the screen
  options().ListenForKey("slide");
  options().ListenForKey("slide");  // its button pressed again
  EXPECT_FALSE(options().listening());
  options().ListenForKey("right");
  PressNamed("Left Shift");
  EXPECT_EQ(options().keyTexts[3]->text, "Left Shift");
  EXPECT_EQ(options().keyTexts[2]->text, "← / A");
  // The tutorial's steering prompt shows the chosen keys.
  EXPECT_EQ(options().promptKeys[2]->text, "← / A   Left Shift");
  EXPECT_EQ(options().promptKeys[0]->text, "↑ / W");
  const std::size_t mark = sink_.records.size();
  options().RestoreKeys();
  Frames(1);
  EXPECT_TRUE(runtime_->input().keyMap().IsDefault(KeyAction::kRight));
  const auto writes = sink_.OfKind("store", mark);
  ASSERT_EQ(writes.size(), 1u);  // only the key that was not its default
  EXPECT_EQ(writes[0]["key"], "KeyRight");
  EXPECT_EQ(writes[0]["value"], "");
  options().ListenForKey("fly");  // no such action: logged, nothing waits
  EXPECT_FALSE(options().listening());
}

TEST_F(GameOptionsTest, TheBackKeyClosesTheScreenWithoutTheQuitQuestion) {
  PlayScript("tap OptionsButton\nframes 2");
  ASSERT_TRUE(Shown(&screen()));
  PressBackKey();
  Seconds(1.0);
  EXPECT_FALSE(Shown(&screen()));
  EXPECT_FALSE(Shown(gm()._ExitPanel));
  EXPECT_TRUE(Shown(gm()._MainMenu));
}

// The keyboard alone: Tab to the Options button, Enter opens the screen, whose controls are
// then the only ones Tab reaches; Enter works them; the back key closes it.
TEST_F(GameOptionsTest, TheScreenIsWorkedByTheKeyboardAlone) {
  Seconds(5.0);  // past the menu's start-up interstitial
  const auto focused = [] {
    const engine::GameObject* control = engine::ui::FocusedControl();
    return control ? control->name() : std::string();
  };
  for (int i = 0; i < 40 && focused() != "OptionsButton"; ++i) PlayScript("key tab\nframes 1");
  ASSERT_EQ(focused(), "OptionsButton");
  PlayScript("key enter\nframes 2");
  ASSERT_TRUE(Shown(&screen()));
  const auto reachable = engine::ui::FocusableControls(*runtime_->scene(), {1080.0f, 1920.0f});
  ASSERT_EQ(reachable.size(), 10u);  // back, two switches, text size, five keys, default keys
  for (const engine::GameObject* control : reachable) {
    bool onScreen = false;
    for (const engine::GameObject* o = control; o != nullptr; o = o->parentObject())
      onScreen = onScreen || o == &screen();
    EXPECT_TRUE(onScreen) << control->name();
  }
  PlayScript("key tab\nframes 1\nkey tab\nframes 1");
  EXPECT_EQ(focused(), "ReducedMotion");  // after Back, in reading order
  PlayScript("key enter\nframes 2\nkey tab\nframes 1\nkey tab\nframes 1\nkey enter\nframes 2");
  EXPECT_TRUE(options().reducedMotion());
  EXPECT_EQ(options().textScale(), 125);
  PlayScript("key back\nframes 3");
  EXPECT_FALSE(Shown(&screen()));
  EXPECT_FALSE(Shown(gm()._ExitPanel));
}

// At 150% text the screen's rows are longer than the screen on a small phone: the keys'
// buttons and Default keys lie below the list's view until the focus reaches each, which
// scrolls it into the view, and back up again.
TEST_F(GameOptionsTest, TheFocusScrollsTheRowsAtLargerTextIntoView) {
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  runtime_->app().SetScreenSize(360, 640);
  Seconds(5.0);
  PlayScript("press GameOptions.NextTextScale\npress GameOptions.NextTextScale\nframes 2");
  ASSERT_EQ(options().textScale(), 150);
  PlayScript("tap OptionsButton\nframes 2");
  ASSERT_TRUE(Shown(&screen()));
  engine::GameObject* list = engine::FindByPath(screen(), "ui:rows");
  ASSERT_NE(list, nullptr);
  const engine::UiRect view = engine::ui::RectOf(*list, kPhone);
  const auto inView = [&](const engine::GameObject& control) {
    const engine::UiRect rect = engine::ui::RectOf(control, kPhone);
    return rect.min.y >= view.min.y - 0.5f && rect.max.y <= view.max.y + 0.5f;
  };
  engine::GameObject* restore = engine::FindByPath(*list, "RestoreKeys");
  ASSERT_NE(restore, nullptr);
  ASSERT_FALSE(inView(*restore));  // below the view at first
  std::vector<std::string> order;
  for (int i = 0; i < 10; ++i) {
    PlayScript("key tab\nframes 1");
    const engine::GameObject* focused = engine::ui::FocusedControl();
    ASSERT_NE(focused, nullptr);
    order.push_back(focused->name());
    if (focused->parentObject() == list) {
      EXPECT_TRUE(inView(*focused)) << focused->name();
    }
  }
  EXPECT_EQ(order.back(), "RestoreKeys");
  EXPECT_GT(list->GetComponent<engine::ScrollView>()->scroll, 0.0f);
  PlayScript("key enter\nframes 2");                   // pressed where the focus showed it
  PlayScript("key tab\nframes 1\nkey tab\nframes 1");  // round to Back, then the first row
  EXPECT_EQ(engine::ui::FocusedControl()->name(), "ReducedMotion");
  EXPECT_TRUE(inView(*engine::ui::FocusedControl()));
}

// Every row the focus reaches is shown with its whole ring, at every text size: the first one
// with the list at its top and the last one with the list at its end too, where the list
// cannot scroll any further to make room for it.
TEST_F(GameOptionsTest, EveryFocusedRowShowsItsWholeRingInTheListsView) {
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  runtime_->app().SetScreenSize(360, 640);
  Seconds(5.0);
  for (const int textScale : {100, 125, 150}) {
    SCOPED_TRACE(textScale);
    PlayScript("tap OptionsButton\nframes 2");
    ASSERT_TRUE(Shown(&screen()));
    while (options().textScale() != textScale) PlayScript("tap TextScale\nframes 2");
    const engine::GameObject* list = engine::FindByPath(screen(), "ui:rows");
    ASSERT_NE(list, nullptr);
    const engine::UiRect view = engine::ui::RectOf(*list, kPhone);
    const float ring = engine::ui::kFocusRingReach * engine::ui::CanvasScale(kPhone);
    std::vector<std::string> rows;
    // Round the screen's controls twice, forward and back.
    for (const char* key : {"key tab", "key shift-tab"}) {
      for (int i = 0; i < 24; ++i) {
        PlayScript(std::string(key) + "\nframes 1");
        const engine::GameObject* focused = engine::ui::FocusedControl();
        ASSERT_NE(focused, nullptr);
        if (focused->parentObject() != list) continue;
        rows.push_back(focused->name());
        const engine::UiRect rect = engine::ui::RectOf(*focused, kPhone);
        EXPECT_GE(rect.min.y - ring, view.min.y - 0.5f) << focused->name();
        EXPECT_LE(rect.max.y + ring, view.max.y + 0.5f) << focused->name();
      }
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), "ReducedMotion"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "RestoreKeys"), rows.end());
    PlayScript("key back\nframes 2");
    ASSERT_FALSE(Shown(&screen()));
  }
}

// Headless nothing is drawn; these launches draw, so that the death's flash and view exist.
class ReducedMotionTest : public GameOptionsTest {
 protected:
  void DrawnLaunch(bool reduced) {
    runtime_.reset();
    sink_.records.clear();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    runtime_->app().SetDrawn(true);
    runtime_->prefs().SetInt(keys::kReducedMotion, reduced ? 1 : 0);
    runtime_->LoadScene(BuildGameScene());
    Frames(1);
  }
};

TEST_F(ReducedMotionTest, NoFlashNoShakeAStillViewAndPanelsInPlaceAtOnce) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    DrawnLaunch(reduced);
    engine::GameObject* flash = Object("ui:flash");
    ASSERT_NE(flash, nullptr);
    auto* camera = runtime_->scene()->FindObjectOfType<engine::Camera>(true);
    ASSERT_NE(camera, nullptr);
    PlayScript(testing::kScriptedRunStart);
    const glm::vec3 rest = camera->transform().position();
    const glm::quat restTurn = camera->transform().localRotation();
    PlayScript("contact hurdle\nframes 3");
    ASSERT_TRUE(Shown(PlayerSaveMe::instance->_SaveMePanel));
    const bool flashed = flash->activeSelf();
    const bool shaken = camera->transform().position() != rest;
    Seconds(1.0);
    const bool turned = camera->transform().localRotation() != restTurn;
    EXPECT_EQ(flashed, !reduced);
    EXPECT_EQ(shaken, !reduced);
    EXPECT_EQ(turned, !reduced);
    const auto* slide =
        PlayerSaveMe::instance->_SaveMePanel->GetComponent<engine::ShowTransition>();
    ASSERT_NE(slide, nullptr);
    // Just shown (1 s of real time ago is past any slide): shown again, read at once.
    PlayerSaveMe::instance->_SaveMePanel->SetActive(false);
    PlayerSaveMe::instance->_SaveMePanel->SetActive(true);
    const float progress = slide->Progress(runtime_->time().realtime());
    EXPECT_EQ(progress == 1.0f, reduced);
  }
}

}  // namespace
}  // namespace game
