#include "frontend/main_menu_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

class MainMenuScriptTest : public GameSceneTest {
 protected:
  // A new launch of the game scene, unless this is the test's first one.
  void Relaunch(bool first) {
    if (first) return;
    TearDown();
    SetUp();
  }
  // The frame of the first ad record "op placement", or -1.
  long long FrameOf(const std::string& call) const {
    for (const auto& r : sink_.OfKind("ad")) {
      std::string c = r["op"].get<std::string>();
      if (r.contains("placement")) c += " " + r["placement"].get<std::string>();
      if (c == call) return r["frame"].get<long long>();
    }
    return -1;
  }
  MainMenuScript& script() { return *runtime_->scene()->FindObjectOfType<MainMenuScript>(); }
  engine::GameObject& Named(const std::string& name) {
    for (const auto& object : runtime_->scene()->objects()) {
      if (object->name() == name) return *object;
    }
    throw std::runtime_error("no object named " + name);
  }
};

// Counted from the menu's first frame: the interstitial once the slider passes half (2 s), the
// slider full at 4 s, then 4 s of real time and the run manager's 1 s: the banner at 9 s.
TEST_F(MainMenuScriptTest, TheInterstitialAtTwoSecondsAndTheBannerAtNineOnlyAfterConsent) {
  for (const int stored : {1, 0}) {
    SCOPED_TRACE(stored);
    Relaunch(stored == 1);
    runtime_->prefs().SetInt("GDRPEnable", stored);
    Seconds(12.0);
    EXPECT_NEAR(FrameOf("showInterstitial MainMenu") / 60.0, 2.0, 0.05);
    EXPECT_EQ(sink_.Count("ad", "placement", "MainMenu") >= 1, true);
    EXPECT_FALSE(Shown(script().StartBG));
    EXPECT_FALSE(script().check);
    if (stored == 0) {
      EXPECT_EQ(FrameOf("showBanner MainMenu"), -1);
    } else {
      EXPECT_NEAR(FrameOf("showBanner MainMenu") / 60.0, 9.0, 0.1);
    }
    int interstitials = 0;
    for (const auto& r : sink_.OfKind("ad"))
      interstitials += r["op"] == "showInterstitial" && r["placement"] == "MainMenu";
    EXPECT_EQ(interstitials, 1);  // once per life of the menu
  }
}

// Exactly 0.5 asks for nothing; only a value above it does.
TEST_F(MainMenuScriptTest, AHalfFullSliderRequestsNoInterstitialAndAFullOneStartsAtOnce) {
  script().slider->value = 0.5f;
  script().check = false;
  Frames(3);
  EXPECT_EQ(FrameOf("showInterstitial MainMenu"), -1);
  script().slider->value = 1.0f;
  script().check = true;
  Frames(1);
  EXPECT_GE(FrameOf("showInterstitial MainMenu"), 0);
  EXPECT_FALSE(script().check);  // the routine began in that same frame
}

TEST_F(MainMenuScriptTest, TheSiblingGamesOpenTheirStorePagesAndTheHomeEventIsAnEmptyHook) {
  for (const char* op : {"SiblingGameOne", "SiblingGameTwo", "SiblingGameThree"})
    script().CallOperation(op);
  const auto urls = sink_.OfKind("url");
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0]["address"],
            "https://store.example.org/store/apps/details?id=org.example.games.one");
  EXPECT_EQ(urls[2]["address"],
            "https://store.example.org/store/apps/details?id=org.example.games.three");
  script().StartGameCallBack();
  EXPECT_TRUE(script().IsInvoking("FireHomeEvent"));
  Seconds(2.5);
  Frames(1);
  EXPECT_FALSE(script().IsInvoking("FireHomeEvent"));
}

// Opening the panel takes the menu's native ad away; closing it asks for it again at the
// placement of its index; index 11 shows none.
TEST_F(MainMenuScriptTest, TheMoreGamesPanelSuspendsTheMenusNativeAd) {
  for (const int index : {1, 11}) {
    SCOPED_TRACE(index);
    Relaunch(index == 1);
    engine::GameObject& panel = Named("MoreGamesPanel");
    panel.GetComponent<MoreGamesCrossPromoManager>()->IndexOfNativeAdGameObjToDisableAndEnable =
        index;
    const std::size_t mark = sink_.records.size();
    PlayScript("tap ui:More games\nframes 2");
    EXPECT_TRUE(Shown(&panel));
    EXPECT_EQ(sink_.AdCalls(mark).back(), "hideNative");
    const std::size_t open = sink_.records.size();
    PlayScript("tap ui:Back\nframes 2");
    EXPECT_FALSE(Shown(&panel));
    const auto calls = sink_.AdCalls(open);
    if (index == 1) {
      EXPECT_EQ(calls, std::vector<std::string>{"showNative MainMenu"});
    } else {
      EXPECT_TRUE(calls.empty());
    }
    EXPECT_FALSE(Shown(&Named("nativeAd_GB_Down")));
  }
}

}  // namespace
}  // namespace game::testing
