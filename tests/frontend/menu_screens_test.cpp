#include "frontend/menu_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/layout.h"
#include "services/consent.h"
#include "support/game_scene_fixture.h"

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
        Case{"CharactersButton", "CharacterSelection"}, Case{"ui:Consent", "ConsentScreen"}}) {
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

}  // namespace
}  // namespace game::testing
