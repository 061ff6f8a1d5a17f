#include "frontend/menu_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/on_enable_disable_events.h"
#include "frontend/sound_manager.h"
#include "platform/anim/animation_clip.h"
#include "platform/ui/layout.h"
#include "scenes/figures.h"
#include "services/consent.h"
#include "support/launch_fixture.h"

namespace game::testing {
namespace {

class MenuScreensTest : public GameSceneTest {
 protected:
  engine::GameObject& Named(const std::string& name) {
    for (const auto& object : runtime_->scene()->objects()) {
      if (object->name() == name && !object->isDestroyed()) return *object;
    }
    throw std::runtime_error("no object named " + name);
  }
  int ExitAds() const {
    int n = 0;
    for (const auto& r : sink_.OfKind("ad"))
      n += r["op"] == "showInterstitial" && r["placement"] == "AppExit" ? 1 : 0;
    return n;
  }
};

// Each screen a player opens over the menu is closed by the back key as by its own close
// control, and the quit question with its advertisement never comes with it.
TEST_F(MenuScreensTest, TheBackKeyClosesTheScreenOpenOverTheMenuAndAsksNothing) {
  struct Case {
    const char* button;
    const char* screen;
  };
  for (const Case c :
       {Case{"ObjectivesButton", "ObjectivesScreen"}, Case{"ui:Privacy", "SettingsPopup"},
        Case{"ui:Stats", "StatsPanel"}, Case{"StoreButton", "StoreScreen"},
        Case{"ui:More games", "MoreGamesPanel"}, Case{"LanguageButton", "LanguagePanel"},
        Case{"CharactersButton", "CharacterSelection"}, Case{"ui:Consent", "ConsentScreen"},
        Case{"OptionsButton", "OptionsScreen"}}) {
    SCOPED_TRACE(c.screen);
    PlayScript(std::string("tap ") + c.button + "\nframes 2");
    ASSERT_TRUE(Shown(&Named(c.screen)));
    PlayScript("key back\nwait 2");
    EXPECT_FALSE(Shown(&Named(c.screen)));
    EXPECT_FALSE(Shown(gm()._ExitPanel));
    EXPECT_EQ(ExitAds(), 0);
    EXPECT_TRUE(gm().mainMenuCanvas->interactable);
  }
}

// On the bare menu the key asks to quit, after the exit advertisement; the key again answers
// no, as the question's own No does, and the menu takes touches again.
TEST_F(MenuScreensTest, OnTheBareMenuTheBackKeyAsksToQuitAndAgainTakesTheQuestionAway) {
  PlayScript("key back\nwait 2");
  EXPECT_TRUE(Shown(gm()._ExitPanel));
  EXPECT_EQ(ExitAds(), 1);
  EXPECT_FALSE(gm().mainMenuCanvas->interactable);
  PlayScript("key back\nframes 2");
  EXPECT_FALSE(Shown(gm()._ExitPanel));
  EXPECT_TRUE(gm().mainMenuCanvas->interactable);
  EXPECT_EQ(ExitAds(), 1);
}

// Two screens up: the one shown last, on top, goes first.
TEST_F(MenuScreensTest, TheBackKeyClosesTheTopmostOfTwoScreensFirst) {
  PlayScript("tap ui:Consent\nframes 2\npress Timer.OnWithdrawButtonClicked\nframes 1");
  engine::GameObject& consent = Named("ConsentScreen");
  engine::GameObject& question = Named("SettingsPopup");
  ASSERT_TRUE(Shown(&consent));
  ASSERT_TRUE(Shown(&question));
  PlayScript("key back\nframes 2");
  EXPECT_FALSE(Shown(&question));
  EXPECT_TRUE(Shown(&consent));
  PlayScript("key back\nframes 2");
  EXPECT_FALSE(Shown(&consent));
  EXPECT_FALSE(Shown(gm()._ExitPanel));
}

// Opened from the menu, whatever was answered before, the consent screen shows the notice and
// both answers with the one in force framed, and takes a change; again on a second opening.
TEST_F(MenuScreensTest, TheConsentScreenFromTheMenuShowsBothAnswersWithTheOneInForceMarked) {
  PlayScript(
      "pref set GDRPEnable int 1\npref set ConsentValue int 2\nnetwork off\ntap ui:Consent\nframes "
      "2");
  engine::GameObject& screen = Named("ConsentScreen");
  auto* consent = screen.GetComponent<Consent>();
  const auto marked = [&](const char* button) {
    const engine::GameObject& mark = *consent->CurrentAnswerMark;
    if (!mark.activeInHierarchy()) return false;
    const glm::vec2 size{1080.0f, 1920.0f};
    const engine::UiRect frame = engine::ui::RectOf(mark, size);
    const engine::UiRect inner = engine::ui::RectOf(Named(button), size);
    return frame.min.x < inner.min.x && frame.min.y < inner.min.y && frame.max.x > inner.max.x &&
           frame.max.y > inner.max.y;
  };
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(Shown(&screen));
    EXPECT_EQ(consent->mText->text, Consent::kBuiltInNotice);
    EXPECT_TRUE(Shown(consent->AcceptButton));
    EXPECT_TRUE(Shown(consent->DeclineButton));
    EXPECT_TRUE(marked("AcceptButton"));
    EXPECT_FALSE(marked("DeclineButton"));
    PlayScript("tap AcceptButton\nframes 2\ntap ui:Consent\nframes 2");
  }
  PlayScript("tap DeclineButton\nframes 2");
  EXPECT_FALSE(Shown(&screen));
  EXPECT_EQ(runtime_->prefs().GetInt("ConsentValue"), 1);
  bool lastConsent = true;
  for (const auto& r : sink_.OfKind("ad"))
    if (r["op"] == "init") lastConsent = r["consent"].get<bool>();
  EXPECT_FALSE(lastConsent);
  PlayScript("tap ui:Consent\nframes 2");
  EXPECT_TRUE(Shown(&screen));
  EXPECT_TRUE(marked("DeclineButton"));
  EXPECT_FALSE(marked("AcceptButton"));
}

// At every text size the frame round the answer in force is whole on the screen of a small
// phone: around its answer on every side (where the answer reaches the screen's edge the frame
// ends there) and clear of the other answer.
TEST_F(MenuScreensTest, TheConsentScreensFrameStaysOnTheScreenAtEveryTextSize) {
  struct Case {
    const char* prefs;
    const char* framed;
    const char* other;
  };
  const Case cases[] = {
      {"pref set GDRPEnable int 1\npref set ConsentValue int 2", "AcceptButton", "DeclineButton"},
      {"pref set ConsentValue int 1", "DeclineButton", "AcceptButton"}};
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  const engine::UiRect screen = engine::ui::CanvasRect(kPhone);
  PlayScript("network off");
  for (const float textScale : {1.0f, 1.25f, 1.5f}) {
    runtime_->app().SetTextScale(textScale);
    PlayScript("frames 1");
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << textScale * 100 << "% text, " << c.framed);
      PlayScript(std::string(c.prefs) + "\ntap ui:Consent\nframes 2");
      engine::GameObject& consent = Named("ConsentScreen");
      ASSERT_TRUE(Shown(&consent));
      const engine::GameObject& mark = *consent.GetComponent<Consent>()->CurrentAnswerMark;
      ASSERT_TRUE(mark.activeInHierarchy());
      const engine::UiRect frame = engine::ui::RectOf(mark, kPhone);
      const engine::UiRect framed = engine::ui::RectOf(Named(c.framed), kPhone);
      const engine::UiRect other = engine::ui::RectOf(Named(c.other), kPhone);
      EXPECT_GE(frame.min.x, screen.min.x);
      EXPECT_LE(frame.max.x, screen.max.x);
      EXPECT_GE(frame.min.y, screen.min.y);
      EXPECT_LE(frame.max.y, screen.max.y);
      EXPECT_LE(frame.min.x, framed.min.x);
      EXPECT_GE(frame.max.x, framed.max.x);
      EXPECT_LT(frame.min.y, framed.min.y);
      EXPECT_GT(frame.max.y, framed.max.y);
      const bool apart = frame.max.x <= other.min.x || other.max.x <= frame.min.x ||
                         frame.max.y <= other.min.y || other.max.y <= frame.min.y;
      EXPECT_TRUE(apart) << "the frame reaches " << c.other;
      PlayScript("key back\nframes 2");
      ASSERT_FALSE(Shown(&consent));
    }
  }
}

// A screen over the menu hides it: each covers the whole interface with an opaque backing, so
// that none of the menu's words or its daily clock shows through.
TEST_F(MenuScreensTest, EveryScreenOverTheMenuCoversItWithAnOpaqueBacking) {
  const auto* list = runtime_->scene()->FindObjectOfType<MenuScreens>(true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->screens.size(), 11u);
  for (const glm::vec2 screen : {glm::vec2(360.0f, 640.0f), glm::vec2(800.0f, 600.0f)}) {
    const engine::UiRect canvas = engine::ui::CanvasRect(screen);
    for (const MenuScreens::Screen& entry : list->screens) {
      SCOPED_TRACE(entry.panel->name());
      const auto* backing = entry.panel->GetComponent<engine::Image>();
      ASSERT_NE(backing, nullptr);
      EXPECT_EQ(backing->colour.a, 1.0f);
      const engine::UiRect rect = engine::ui::RectOf(*entry.panel, screen);
      EXPECT_EQ(rect.min, canvas.min);
      EXPECT_EQ(rect.max, canvas.max);
    }
  }
}

// Every control a player touches clicks: menu buttons, the store's upgrades, the sound switch;
// with the switch off the click plays on the muted effects source and is not heard.
TEST_F(MenuScreensTest, EveryControlClicksThroughTheSoundSwitch) {
  const auto clicks = [&] {
    int n = 0;
    for (const auto& r : sink_.OfKind("sound"))
      n += r["clip"] == "_buttonClickSound" && r["op"] == "oneshot" ? 1 : 0;
    return n;
  };
  PlayScript(
      "ads interstitial off\npref set TotalCoins int 5000\ntap ui:Stats\nframes 3\n"
      "tap ui:Close\nframes 3\ntap StoreButton\nframes 3\ntap BuyShield\nframes 3");
  EXPECT_EQ(clicks(), 4);
  EXPECT_LT(runtime_->prefs().GetInt("TotalCoins"), 5000);  // the upgrade was bought
  PlayScript("tap StoreBack\nframes 3\ntap SoundButton\nframes 3\ntap ui:Stats\nframes 3");
  EXPECT_EQ(clicks(), 7);
  const auto* effects = _SoundManager::Instance->_audioSource;
  EXPECT_TRUE(effects->mute());
  EXPECT_EQ(runtime_->audio().masterVolume(), 0.0f);
  PlayScript("press _SoundManager.MenuSound\nframes 3");  // an operation, not a touch
  EXPECT_EQ(clicks(), 7);
}

// A video offer tapped when no video is ready says so under its buttons and stays usable: a
// tap once a video is ready plays it and the offer goes.
TEST_F(MenuScreensTest, AVideoOfferWithNoVideoSaysSoAndStaysUsable) {
  const auto noteShown = [&](const char* panel) {
    for (engine::Transform* child : Named(panel).transform().children())
      if (child->gameObject().name() == "NoVideoNote")
        return Shown(engine::FindByPath(child->gameObject(), "ui:noVideo"));
    return false;
  };
  PlayScript(
      "ads interstitial off\nads rewarded off\ntap ui:Play\nframes 3\n"
      "tap ui:Watch a video\nframes 3");
  EXPECT_TRUE(Shown(gm().popup2xLoading));
  EXPECT_TRUE(noteShown("popup2xLoading"));
  PlayScript("wait 3.5");
  EXPECT_FALSE(noteShown("popup2xLoading"));
  PlayScript("ads rewarded on\nwait 0.5\ntap ui:Watch a video\nframes 3");
  EXPECT_FALSE(Shown(gm().popup2xLoading));
  EXPECT_FALSE(noteShown("popup2xLoading"));
  // The save-me offer after a death, the same way.
  PlayScript(std::string("ads rewarded off\nwait 9\npress PathManager.Destroy_All_activePaths\n") +
             "contact hurdle\nwait 0.5\ntap ui:Revive (video)\nframes 3");
  ASSERT_TRUE(Shown(&Named("_SaveMePanel")));
  EXPECT_TRUE(noteShown("_SaveMePanel"));
}

// The ad cue of a screen rides on its show and hide: the stats bring the menu's native ad up
// and take it away when they close.
TEST_F(MenuScreensTest, TheStatsScreensShowAndHideCueItsNativeAd) {
  ASSERT_NE(Named("StatsPanel").GetComponent<OnEnable_Disable_Events>(), nullptr);
  const auto calls = [&](const char* op) {
    int n = 0;
    for (const auto& r : sink_.OfKind("ad")) n += r["op"] == op ? 1 : 0;
    return n;
  };
  PlayScript("ads interstitial off\nwait 0.5");
  const int shown = calls("showNative");
  const int hidden = calls("hideNative");
  PlayScript("tap ui:Stats\nframes 3");
  EXPECT_EQ(calls("showNative"), shown + 1);
  EXPECT_EQ(sink_.OfKind("ad").back()["placement"], "MainMenu");
  PlayScript("tap ui:Close\nframes 3");
  EXPECT_GT(calls("hideNative"), hidden);
  EXPECT_EQ(calls("showNative"), shown + 1);
}

// The objectives list, scrolled down and closed, starts at its top when opened again.
TEST_F(MenuScreensTest, TheObjectivesListOpensAgainAtItsTop) {
  PlayScript("ads interstitial off\ntap ObjectivesButton\nframes 3");
  auto* list = Named("ui:list").GetComponent<engine::ScrollView>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->scroll, 0.0f);
  list->scroll = 500.0f;  // where a finger left it
  PlayScript("tap ObjectivesClose\nframes 3\ntap ObjectivesButton\nframes 3");
  EXPECT_TRUE(Shown(&Named("ObjectivesScreen")));
  EXPECT_EQ(list->scroll, 0.0f);
}

class KeptChoicesTest : public LaunchTest {};

// The chosen look and the sound switch outlive the launch: the next one starts with both, the
// snapshot's character and the menu's characters button reading the kept look at once.
TEST_F(KeptChoicesTest, TheChosenLookAndTheSoundSwitchAreKeptForTheNextLaunch) {
  const auto snapshotCharacter = [&] {
    PlayScript("snapshot");
    return sink_.OfKind("snapshot").back()["character"].get<int>();
  };
  const auto buttonDress = [&] {
    for (engine::Transform* child : Object("CharactersButton")->transform().children())
      if (child->gameObject().name() == "ui:portrait")
        return child->gameObject().GetComponent<engine::Image>()->colour;
    return glm::vec4(-1.0f);
  };
  EXPECT_EQ(snapshotCharacter(), -1);
  EXPECT_EQ(buttonDress(), PrincessLooks()[0].dress);
  PlayScript(
      "ads interstitial off\ntap CharactersButton\nframes 2\ntap Character2\nframes 2\n"
      "tap ui:Back\nframes 2\ntap SoundButton\nframes 2");
  EXPECT_EQ(buttonDress(), PrincessLooks()[2].dress);
  EXPECT_FALSE(gm()._soundOn);
  const int look = runtime_->prefs().GetInt("ChosenCharacter", -5);
  const int sound = runtime_->prefs().GetInt("SoundOn", -5);
  EXPECT_EQ(look, 2);
  EXPECT_EQ(sound, 0);
  Launch([&](engine::SettingsStore& prefs) {
    prefs.SetInt("ChosenCharacter", look);
    prefs.SetInt("SoundOn", sound);
  });
  EXPECT_EQ(snapshotCharacter(), 2);
  EXPECT_EQ(buttonDress(), PrincessLooks()[2].dress);
  EXPECT_FALSE(gm()._soundOn);
  EXPECT_FALSE(Object("SoundButton")->GetComponent<engine::Toggle>()->isOn);
  EXPECT_EQ(runtime_->audio().masterVolume(), 0.0f);
  // A kept index that no button has (an older build's) leaves the material's own look.
  Launch([](engine::SettingsStore& prefs) { prefs.SetInt("ChosenCharacter", 40); });
  EXPECT_EQ(snapshotCharacter(), -1);
  EXPECT_TRUE(gm()._soundOn);
}

// The stats say which coins are which: the balance to spend beside the coins ever collected,
// in the player's language.
TEST_F(KeptChoicesTest, TheStatsTellTheCoinsToSpendFromTheCoinsCollected) {
  struct Case {
    const char* language;
    const char* toSpend;
    const char* collected;
  };
  for (const Case c : {Case{"English", "Coins to spend", "Coins collected"},
                       Case{"German", "Münzen zum Ausgeben", "Gesammelte Münzen"}}) {
    SCOPED_TRACE(c.language);
    Launch(
        [](engine::SettingsStore& prefs) {
          prefs.SetInt("TotalCoins", 400);
          prefs.SetInt("LTC", 200);
        },
        c.language);
    PlayScript("ads interstitial off\ntap ui:Stats\nframes 3");
    engine::GameObject* balance = Object("CoinsToSpend");
    engine::GameObject* collected = Object("Total_Coins_stats");
    ASSERT_TRUE(Shown(balance));
    const auto caption = [](engine::GameObject* row) {
      return engine::FindByPath(*row, "ui:caption")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(balance->GetComponent<engine::Text>()->text, "400");
    EXPECT_EQ(collected->GetComponent<engine::Text>()->text, "200");
    EXPECT_EQ(caption(balance), c.toSpend);
    EXPECT_EQ(caption(collected), c.collected);
  }
}

}  // namespace
}  // namespace game::testing
