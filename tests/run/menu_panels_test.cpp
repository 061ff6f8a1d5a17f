/*
 * Checks the run manager's menu and panel handlers by the calls they make to the platform: ads,
 * sound, opened addresses and time scale. A test marks the current end of the recorded log,
 * triggers a handler directly, by operation name or through a script, and then reads the records
 * added since. Tables of cases hold the expected calls in order, so an extra, missing or swapped
 * call fails. Where a handler works with a delay or affects the scene, time is advanced and the
 * panels or ad views are read as well.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/native_ad_view.h"
#include "platform/sdk/services.h"
#include "platform/ui/widgets.h"
#include "run/game_manager.h"
#include "run/player_save_me.h"
#include "services/game_config.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;
using testing::GameSceneTest;

class MenuPanelsTest : public GameSceneTest {
 protected:
  void Mark() { mark_ = sink_.records.size(); }
  // The records of one kind since the last Mark.
  std::vector<engine::Json> Since(std::string_view kind) const { return sink_.OfKind(kind, mark_); }
  // The ad records since the last Mark, as "op" or "op placement".
  Strings AdCalls() const { return sink_.AdCalls(mark_); }
  // Matches the whole "op placement" text, so a call recorded with a placement is not counted
  // under its bare operation name.
  int CountAdCalls(const std::string& call) const {
    const Strings calls = AdCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  Strings Addresses() const {
    Strings addresses;
    for (const engine::Json& r : Since("url")) addresses.push_back(r["address"].get<std::string>());
    return addresses;
  }
  std::vector<double> TimeScales() const {
    std::vector<double> values;
    for (const engine::Json& r : Since("timeScale")) values.push_back(r["value"].get<double>());
    return values;
  }
  // The host must carry a NativeAdView, as the result is used without a null check.
  static bool ViewEnabled(const engine::GameObject* host) {
    return host->GetComponent<engine::NativeAdView>()->enabled();
  }
  engine::GameObject* NativePlaceholder() {
    return runtime_->app().services().adStandIn()->screen().nativePlaceholder.get();
  }
  // Starts a fresh launch within one test. It leaves mark_ alone, so callers Mark again afterwards
  // to keep the new start-up's records out of their results.
  void Restart() {
    TearDown();
    SetUp();
  }

  std::size_t mark_ = 0;
};

TEST_F(MenuPanelsTest, IndexedCuesRequestThePlacementOfTheirTable) {
  struct Case {
    int index;
    std::string interstitial;  // "" when nothing is requested
    std::string banner;
  };
  // The two tables agree except at 5, where the interstitial uses MidScene2 and the banner
  // MidScene1. Indices -1, 11 and 13 have no placement and must pass without a request.
  const Case cases[] = {
      {-1, "", ""},
      {0, "AppExit", "AppExit"},
      {1, "MainMenu", "MainMenu"},
      {2, "MidScene1", "MidScene1"},
      {3, "SelectionScene", "SelectionScene"},
      {4, "LoadingScene1", "LoadingScene1"},
      {5, "MidScene2", "MidScene1"},
      {6, "Gameplay", "Gameplay"},
      {7, "OnSuccess", "OnSuccess"},
      {8, "OnFailure", "OnFailure"},
      {9, "OnPause", "OnPause"},
      {10, "StoreScene", "StoreScene"},
      {11, "", ""},
      {12, "LoadingScene2", "LoadingScene2"},
      {13, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string index = std::to_string(c.index);
    Mark();
    PlayScript("press _GameManager.ShowIniterstial " + index + "\n");
    // An interstitial is loaded just before it is shown, so a valid index gives two records and an
    // unused one gives an empty list.
    const Strings interstitial =
        c.interstitial.empty() ? Strings{}
                               : Strings{"loadInterstitial", "showInterstitial " + c.interstitial};
    EXPECT_EQ(AdCalls(), interstitial);
    Mark();
    PlayScript("press _GameManager.ShowBanner " + index + "\n");
    // Two hides come before the new banner, and they too are left out when the index has no
    // placement.
    const Strings banner = c.banner.empty()
                               ? Strings{}
                               : Strings{"hideBanner", "hideBanner", "showBanner " + c.banner};
    EXPECT_EQ(AdCalls(), banner);
  }
}

TEST_F(MenuPanelsTest, PlainAdCuesRequestTheirPlacement) {
  struct Case {
    std::string operation;
    engine::OpArg arg;
    Strings calls;
  };
  // Switching a cue off with false still makes calls: it hides what the cue had put up, without
  // asking for a new ad.
  const Case cases[] = {
      {"ShowAd", {}, {"loadInterstitial", "showInterstitial SelectionScene"}},
      {"HideMyBanner", {}, {"hideBanner", "hideBanner"}},
      {"HideNativeAds", {}, {"hideNative"}},
      {"Show_Hide_MainMenu_Banner", true, {"hideBanner", "hideBanner", "showBanner MainMenu"}},
      {"Show_Hide_MainMenu_Banner", false, {"hideBanner", "hideBanner"}},
      {"Show_Ads_GP_PopUps", false, {"hideNative"}},
      {"Show_Ads_PopUps", false, {"hideNative"}},
      {"Show_Ads_PauseDialogue", false, {"hideNative"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Mark();
    EXPECT_TRUE(gm().CallOperation(c.operation, c.arg));
    EXPECT_EQ(AdCalls(), c.calls);
  }
}

TEST_F(MenuPanelsTest, NativeAdCuesEnableAHostsViewAndAskForAnAdInTheBottomHost) {
  struct Case {
    std::string operation;
    Strings calls;
    bool topViewEnabled;
    bool downViewEnabled;
  };
  const Case cases[] = {
      {"Show_Ads_GP_PopUps", {"hideNative", "showNative Gameplay"}, false, true},
      {"Show_Ads_PopUps", {"hideNative", "showNative MainMenu"}, false, true},
      {"Show_Ads_PopUpsCharacterSelect", {"hideNative", "showNative MainMenu"}, false, true},
      {"Show_Ads_PauseDialogue",
       {"hideNative", "showNative OnPause", "hideBanner", "hideBanner", "showBanner OnPause"},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // A cue leaves its view enabled, so each case needs a new scene for both views to start
    // disabled.
    Restart();
    ASSERT_FALSE(ViewEnabled(gm().nativeAd_GB_Top));
    ASSERT_FALSE(ViewEnabled(gm().nativeAd_GB_Down));
    Mark();
    EXPECT_TRUE(gm().CallOperation(c.operation, true));
    EXPECT_EQ(AdCalls(), c.calls);
    EXPECT_EQ(ViewEnabled(gm().nativeAd_GB_Top), c.topViewEnabled);
    EXPECT_EQ(ViewEnabled(gm().nativeAd_GB_Down), c.downViewEnabled);
    // The ad itself is placed in the bottom host in all four cases, even for the pause cue, which
    // enables the top host's view.
    EXPECT_EQ(NativePlaceholder(), gm().nativeAd_GB_Down);
  }
}

TEST_F(MenuPanelsTest, CharacterSelectCueHidesNativeAdsAfterThreeSecondsOfPlayTime) {
  Mark();
  gm().Show_Ads_PopUpsCharacterSelect(false);
  EXPECT_EQ(CountAdCalls("hideNative"), 0);
  // Brackets the three-second delay: no hide by 2.9 seconds, exactly one by 3.1.
  Seconds(2.9);
  EXPECT_EQ(CountAdCalls("hideNative"), 0);
  Seconds(0.2);
  EXPECT_EQ(CountAdCalls("hideNative"), 1);
}

TEST_F(MenuPanelsTest, CharacterSelectCueWaitsWhileTimeIsStopped) {
  runtime_->time().SetTimeScale(0.0f);
  Mark();
  gm().Show_Ads_PopUpsCharacterSelect(false);
  // Ten seconds at time scale zero use up none of the delay. Once time runs again the full three
  // seconds are still to come, so the same 2.9 and 3.1 checks apply.
  Seconds(10.0);
  EXPECT_EQ(CountAdCalls("hideNative"), 0);
  runtime_->time().SetTimeScale(1.0f);
  Seconds(2.9);
  EXPECT_EQ(CountAdCalls("hideNative"), 0);
  Seconds(0.2);
  EXPECT_EQ(CountAdCalls("hideNative"), 1);
}

TEST_F(MenuPanelsTest, SoundAppliesTheStateWithoutChangingIt) {
  struct Case {
    bool on;
    std::string sprite;
    std::string sourceOp;
    double volume;
  };
  const Case cases[] = {{false, "sound_off", "mute", 0.0}, {true, "sound_on", "unmute", 1.0}};
  engine::Image& image =
      runtime_->scene()->CreateObject("SoundButton").AddComponent<engine::Image>();
  // Points the manager at an image the test owns, so the sprite it chooses can be read back.
  gm()._SoundImage = &image;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    // Sets the field directly, so that Sound is tested as a pure reader of the state: it must
    // bring picture, sources and volume into line and leave the field as it was.
    gm()._soundOn = c.on;
    // Cleared so that a sprite from the case before cannot pass for the result of this one.
    image.sprite.clear();
    Mark();
    gm().Sound();
    EXPECT_EQ(gm()._soundOn, c.on);
    EXPECT_EQ(image.sprite, c.sprite);
    Strings sources;
    for (const engine::Json& r : Since("sound")) {
      EXPECT_EQ(r["op"], c.sourceOp);
      sources.push_back(r["source"].get<std::string>());
    }
    // Sorted because it does not matter which of the two sources is switched first, only that both
    // are.
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (Strings{"BG_Source", "_audioSource"}));
    EXPECT_DOUBLE_EQ(runtime_->audio().masterVolume(), c.volume);
  }
}

TEST_F(MenuPanelsTest, SoundIsOnFromCreationAndTheControlSwitchesIt) {
  engine::Image& image =
      runtime_->scene()->CreateObject("SoundButton").AddComponent<engine::Image>();
  gm()._SoundImage = &image;
  EXPECT_TRUE(gm()._soundOn);
  // Calling Sound twice would end in a different state if it toggled; both rounds must leave the
  // sound on.
  for (int i = 0; i < 2; ++i) {
    gm().Sound();
    EXPECT_EQ(image.sprite, "sound_on");
    EXPECT_FLOAT_EQ(runtime_->audio().masterVolume(), 1.0f);
  }
  PlayScript("press _GameManager.SetSound false\n");
  EXPECT_FALSE(gm()._soundOn);
  EXPECT_EQ(image.sprite, "sound_off");
  EXPECT_FLOAT_EQ(runtime_->audio().masterVolume(), 0.0f);
  PlayScript("press _GameManager.SetSound true\n");
  EXPECT_TRUE(gm()._soundOn);
  EXPECT_EQ(image.sprite, "sound_on");
  EXPECT_FLOAT_EQ(runtime_->audio().masterVolume(), 1.0f);
}

TEST_F(MenuPanelsTest, RateUsPanelEndsTheRunAtStoppedTime) {
  StartRun();
  // Waits until the path is moving, so the panel interrupts a real run. Showing it also brings the
  // game over with it: time stops and the runner is hidden.
  Seconds(4.6);
  ASSERT_FLOAT_EQ(timeScale(), 1.0f);
  gm().ShowRateUsPanel();
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(Shown(gm().rateUsPanel));
  EXPECT_TRUE(Shown(gm()._GameOver));
  EXPECT_TRUE(gm().isPlayerDead);
  EXPECT_FALSE(Shown(gm().player));
}

TEST_F(MenuPanelsTest, RateUsAnswersOpenTheSaveMeOffer) {
  const std::string listing =
      GameConfig::Get().storeBaseAddress + "/store/apps/details?id=" + runtime_->app().identifier();
  struct Case {
    std::string answer;
    Strings addresses;
  };
  // Both answers lead on to the offer, but only the second also opens the store listing.
  const Case cases[] = {{"NotNowBtn", {}}, {"LikeUsButtonGP", {listing}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Restart();
    StartRun();
    Seconds(4.6);
    gm().ShowRateUsPanel();
    Mark();
    EXPECT_TRUE(gm().CallOperation(c.answer));
    EXPECT_EQ(Addresses(), c.addresses);
    // Time runs again for the offer, which stops it once more.
    EXPECT_EQ(TimeScales(), (std::vector<double>{1.0, 0.0}));
    EXPECT_TRUE(Shown(PlayerSaveMe::instance->_SaveMePanel));
  }
}

TEST_F(MenuPanelsTest, LikeUsHandsTheListingToTheUrlHandler) {
  Strings handled;
  // The handler keeps a reference to the local list, so it is valid just for the length of this
  // test.
  runtime_->app().SetUrlHandler([&handled](const std::string& a) { handled.push_back(a); });
  Mark();
  gm().LikeUsButton();
  const std::string listing =
      GameConfig::Get().storeBaseAddress + "/store/apps/details?id=" + runtime_->app().identifier();
  EXPECT_EQ(handled, Strings{listing});
  EXPECT_EQ(Addresses(), Strings{listing});
  // Unlike LikeUsButtonGP, this button opens the same address but leaves time alone and brings up
  // no offer.
  EXPECT_TRUE(TimeScales().empty());
  EXPECT_FALSE(Shown(PlayerSaveMe::instance->_SaveMePanel));
}

TEST_F(MenuPanelsTest, PlainControlHandlersChangeNothing) {
  struct Case {
    std::string operation;
    engine::OpArg arg;
  };
  const Case cases[] = {{"SettingsButtonOnPress", {}},
                        {"SetIDleButton", {}},
                        {"MoreAppsButton", {}},
                        {"ShowMainMenuAds", {}},
                        {"StoreBtnAd", {}},
                        {"ShowLoading_Ads_After_CharacterSelection", true},
                        {"ShowLoading_Ads_After_CharacterSelection", false}};
  Seconds(3.5);  // past the menu start-up's own interstitial and its close
  Mark();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_TRUE(gm().CallOperation(c.operation, c.arg));
  }
  // Waits long enough for a delayed effect to show, such as the three-second native ad hide that
  // another cue uses.
  Seconds(4.0);
  EXPECT_TRUE(AdCalls().empty()) << ::testing::PrintToString(AdCalls());
  EXPECT_TRUE(Since("url").empty());
  EXPECT_TRUE(Since("panel").empty());
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace
}  // namespace game
