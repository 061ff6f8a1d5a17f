#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "frontend/start_banner_loader_scene.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs_test_support.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/widgets.h"
#include "run/timer.h"
#include "scenes/front_layout.h"
#include "scenes/game_scene.h"
#include "support/engine_fixture.h"

namespace game::testing {
namespace {

// A launch that starts in the boot scene, with both scenes of the build, on a settings store
// in a data folder (so that a second launch can read what the first one stored).
class Launch {
 public:
  explicit Launch(const std::filesystem::path& folder) {
    runtime = std::make_unique<engine::Runtime>(7);
    runtime->trace().SetSink(&sink);
    runtime->SetPrefs(engine::SqliteStore::Open(folder));
    engine::SceneLoader& scenes = runtime->app().scenes();
    scenes.Add("boot", BuildBootScene);
    scenes.Add("game", BuildGameScene);
  }
  ~Launch() { runtime.reset(); }

  void Start() { runtime->LoadScene(runtime->app().scenes().Build(0)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime->input().BeginFrame();
      runtime->Frame(1.0 / 60.0);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
  void Play(const std::string& text) {
    const engine::ParsedScript script = engine::ParseScript(text, "test.txt");
    ASSERT_FALSE(script.error) << script.error->Message();
    engine::ScriptDriver(*runtime, {60, -1.0, WriteGameSnapshot}).Run(script.commands);
  }
  // The same, with the autopilot playing as `--autoplay` does.
  void Autoplay(double seconds) {
    Autopilot autopilot(*runtime);
    engine::ScriptDriverOptions options{60, -1.0, WriteGameSnapshot};
    options.autoplay = [&autopilot] { autopilot.Play(); };
    const engine::ParsedScript script =
        engine::ParseScript(fmt::format("autoplay on\nwait {}\n", seconds), "test.txt");
    engine::ScriptDriver(*runtime, options).Run(script.commands);
  }
  std::string scene() { return runtime->scene()->name(); }
  StartBannerLoaderScene& loader() {
    return *runtime->scene()->FindObjectOfType<StartBannerLoaderScene>(true);
  }
  // The first object of that name, shown or hidden.
  engine::GameObject& Named(const char* name) {
    for (const auto& object : runtime->scene()->objects()) {
      if (object->name() == name) return *object;
    }
    throw std::runtime_error(std::string("no object named ") + name);
  }
  // The frame of the first ad record "op placement" (or "op"), or -1.
  long long FrameOf(const std::string& call) const {
    for (const auto& r : sink.OfKind("ad")) {
      std::string c = r["op"].get<std::string>();
      if (r.contains("placement")) c += " " + r["placement"].get<std::string>();
      if (c == call) return r["frame"].get<long long>();
    }
    return -1;
  }
  int StoredInt(const char* key, int fallback = -99) {
    return runtime->prefs().HasKey(key) ? runtime->prefs().GetInt(key) : fallback;
  }

  meadow_test::CapturingSink sink;
  std::unique_ptr<engine::Runtime> runtime;
};

class BootSceneTest : public ::testing::Test {
 protected:
  BootSceneTest() { engine::Log::SetEchoToStderr(false); }
  ~BootSceneTest() override { engine::Log::SetEchoToStderr(true); }
  meadow_test::TempFolder folder;
};

TEST_F(BootSceneTest, AFreshInstallWaitsAtThePopupWithNoAdCallAndAcceptAloneStoresNothing) {
  Launch launch(folder.path());
  launch.Start();
  launch.Seconds(10.0);
  EXPECT_EQ(launch.scene(), "boot");
  EXPECT_EQ(launch.StoredInt("GDRPEnable"), 0);  // written by the popup's first frame
  EXPECT_TRUE(launch.Named("gdpr").activeSelf());
  EXPECT_EQ(launch.loader().fillerImg->fillAmount, 0.0f);
  launch.Play("tap AccetptButton\nframes 2\ntap OkButton\nframes 2");
  EXPECT_FALSE(launch.Named("AccetptButton").activeSelf());
  EXPECT_TRUE(launch.Named("AfterOk").activeSelf());
  EXPECT_TRUE(launch.sink.Logged({"tap OkButton", "not shown"}));
  launch.Seconds(10.0);
  EXPECT_EQ(launch.StoredInt("GDRPEnable"), 0);
  EXPECT_TRUE(launch.sink.AdCalls().empty());
  EXPECT_EQ(launch.scene(), "boot");
}

TEST_F(BootSceneTest, OkStoresOneStartsTheSdkWithConsentAndTheBarStartsAfterTwoPointOneSeconds) {
  Launch launch(folder.path());
  launch.Start();
  launch.Seconds(1.0);
  launch.Play("tap AccetptButton\nframes 2\ntap AfterOk\nframes 2");
  const long long ok = launch.runtime->frame();
  EXPECT_EQ(launch.StoredInt("GDRPEnable"), 1);
  EXPECT_FALSE(launch.Named("gdpr").activeSelf());
  const auto init = launch.sink.OfKind("ad");
  ASSERT_GE(init.size(), 3u);
  EXPECT_EQ(init[0]["op"], "init");
  EXPECT_EQ(init[0]["consent"], true);
  // OnOkButtonClicked and NextScreen both start it: the control runs both.
  EXPECT_EQ(launch.sink.AdCalls(),
            (std::vector<std::string>{"init", "loadInterstitial", "loadRewarded", "init",
                                      "loadInterstitial", "loadRewarded"}));
  launch.Seconds(3.0);
  const long long banner = launch.FrameOf("showBanner LoadingScene1");
  ASSERT_GE(banner, 0);
  EXPECT_NEAR((banner - ok) / 60.0, 2.1, 0.05);
  EXPECT_GE(launch.FrameOf("showNative LoadingScene1"), banner);
}

TEST_F(BootSceneTest, AReturningPlayerSkipsThePopupAndTheBarStartsAfterOneSecond) {
  struct Case {
    int stored;
    bool skips;
  };
  for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.stored);
    meadow_test::TempFolder data;
    Launch launch(data.path());
    launch.runtime->prefs().SetInt("GDRPEnable", c.stored);
    launch.Start();
    launch.Seconds(1.5);
    EXPECT_EQ(launch.Named("gdpr").activeSelf(), !c.skips);
    if (!c.skips) {
      EXPECT_TRUE(launch.sink.AdCalls().empty());
      continue;
    }
    EXPECT_EQ(launch.sink.OfKind("ad")[0]["consent"], true);
    EXPECT_NEAR(launch.FrameOf("showBanner LoadingScene1") / 60.0, 1.0, 0.05);
  }
}

// The bar fills 0.003 a frame; once full, one "Loading" event and one interstitial, then the
// game scene replaces the boot scene and the screen's hide takes both banners and the native ad.
TEST_F(BootSceneTest, AFullBarCompletesOnceAndTheGameSceneReplacesTheBootScene) {
  Launch launch(folder.path());
  launch.runtime->prefs().SetInt("GDRPEnable", 1);
  launch.Start();
  launch.Seconds(1.0);
  launch.Frames(10);
  EXPECT_NEAR(launch.loader().fillerImg->fillAmount, 0.003f * 10, 0.0035f);
  launch.loader().fillerImg->fillAmount = 1.0f;  // as if the bar had filled
  const std::size_t mark = launch.sink.records.size();
  launch.Frames(1);
  EXPECT_EQ(launch.sink.Count("analytics", "name", "Loading"), 1);
  EXPECT_EQ(launch.sink.AdCalls(mark),
            (std::vector<std::string>{"loadInterstitial", "showInterstitial LoadingScene1"}));
  EXPECT_FALSE(launch.loader().isOnce);
  EXPECT_EQ(launch.loader().fillerImg->fillAmount, 1.0f);  // never advanced past full
  launch.Frames(5);
  EXPECT_EQ(launch.scene(), "game");
  EXPECT_TRUE(launch.sink.Logged({"Pro :0"}));
  EXPECT_EQ(launch.sink.Count("analytics", "name", "Loading"), 1);
  const auto scenes = launch.sink.OfKind("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "boot");
  EXPECT_EQ(scenes[1]["name"], "game");
  // Between the interstitial and the game scene's record: the screen's hide of both views.
  std::vector<std::string> hides;
  for (std::size_t i = mark; i < launch.sink.records.size(); ++i) {
    const auto& r = launch.sink.records[i];
    if (r["kind"] == "scene") break;
    if (r["kind"] == "ad" && r["op"] != "showInterstitial" && r["op"] != "loadInterstitial")
      hides.push_back(r["op"].get<std::string>());
  }
  EXPECT_EQ(hides, (std::vector<std::string>{"hideBanner", "hideBanner", "hideNative"}));
}

TEST_F(BootSceneTest, HidingTheScreenHidesBothBannerViewsAndTheNativeAdEvenWithNoneShown) {
  Launch launch(folder.path());
  launch.Start();
  launch.Frames(2);
  launch.Named("LoadingScreen").SetActive(false);
  EXPECT_EQ(launch.sink.AdCalls(),
            (std::vector<std::string>{"hideBanner", "hideBanner", "hideNative"}));
}

// A withdrawal in the game scene lasts beyond the launch: the next start asks again and calls
// the ad SDK not at all before the new answer.
TEST_F(BootSceneTest, AWithdrawalSurvivesARestart) {
  {
    Launch first(folder.path());
    first.runtime->prefs().SetInt("GDRPEnable", 1);
    first.Start();
    first.Seconds(1.0);
    first.loader().fillerImg->fillAmount = 1.0f;
    first.Frames(5);
    ASSERT_EQ(first.scene(), "game");
    first.Frames(2);
    first.Play("press Timer.OnWithdrawButtonClicked\npress Timer.OnSettingsYesClicked\nframes 2");
    EXPECT_TRUE(first.Named("GDPRPopup").activeInHierarchy());
    const auto ads = first.sink.OfKind("ad");
    ASSERT_FALSE(ads.empty());
  }
  Launch second(folder.path());
  second.Start();
  second.Seconds(5.0);
  EXPECT_EQ(second.scene(), "boot");
  EXPECT_TRUE(second.Named("gdpr").activeSelf());
  EXPECT_TRUE(second.sink.AdCalls().empty());
  second.Play("tap AccetptButton\nframes 2\ntap AfterOk\nframes 2");
  ASSERT_FALSE(second.sink.OfKind("ad").empty());
  EXPECT_EQ(second.sink.OfKind("ad")[0]["consent"], true);
}

// A decline on the consent screen holds over the popup's earlier OK: every start calls the SDK
// without consent (the loading banner and the menu's ads are then not personal), until the
// player accepts on the screen, which the next start honours.
TEST_F(BootSceneTest, AStoredDeclineStartsTheSdkWithoutConsentAtEveryStartUntilAccepted) {
  const auto initConsents = [](const Launch& launch) {
    std::vector<bool> consents;
    for (const auto& r : launch.sink.OfKind("ad"))
      if (r["op"] == "init") consents.push_back(r["consent"].get<bool>());
    return consents;
  };
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    Launch launch(folder.path());
    if (start == 0) {
      launch.runtime->prefs().SetInt("GDRPEnable", 1);
      launch.runtime->prefs().SetInt("ConsentValue", 1);
    }
    launch.Start();
    launch.Seconds(1.5);
    EXPECT_FALSE(launch.Named("gdpr").activeSelf());
    EXPECT_EQ(initConsents(launch), std::vector<bool>{false});
    EXPECT_GE(launch.FrameOf("showBanner LoadingScene1"), 0);
    launch.loader().fillerImg->fillAmount = 1.0f;
    launch.Frames(5);
    ASSERT_EQ(launch.scene(), "game");
    launch.Seconds(10.0);                                     // the menu's interstitial and banner
    EXPECT_TRUE(launch.Named("ConsentScreen").activeSelf());  // asked again
    EXPECT_EQ(initConsents(launch), std::vector<bool>{false});
  }
  {
    Launch launch(folder.path());
    launch.Start();
    launch.Seconds(1.5);
    launch.loader().fillerImg->fillAmount = 1.0f;
    launch.Frames(5);
    launch.Play("network off\nframes 2\ntap AcceptButton\nframes 2");
    EXPECT_EQ(launch.StoredInt("ConsentValue"), 2);
    EXPECT_EQ(initConsents(launch), (std::vector<bool>{false, true}));
  }
  Launch accepted(folder.path());
  accepted.Start();
  accepted.Seconds(1.5);
  EXPECT_EQ(initConsents(accepted), std::vector<bool>{true});
}

// Confirming the popup is a yes that replaces an earlier decline on the consent screen.
TEST_F(BootSceneTest, ThePopupsOkAfterAWithdrawalReplacesAStoredDecline) {
  Launch launch(folder.path());
  launch.runtime->prefs().SetInt("GDRPEnable", 0);
  launch.runtime->prefs().SetInt("ConsentValue", 1);
  launch.Start();
  launch.Seconds(1.0);
  EXPECT_TRUE(launch.sink.AdCalls().empty());
  launch.Play("tap AccetptButton\nframes 2\ntap AfterOk\nframes 2");
  EXPECT_EQ(launch.StoredInt("ConsentValue"), 2);
  EXPECT_EQ(launch.StoredInt("GDRPEnable"), 1);
  EXPECT_EQ(launch.sink.OfKind("ad").back()["op"], "loadRewarded");
  for (const auto& r : launch.sink.OfKind("ad")) {
    if (r["op"] == "init") {
      EXPECT_EQ(r["consent"], true);
    }
  }
}

// On a fresh install the autopilot answers the popup with the box and OK, as a player does, and
// goes on into the game scene and a run; it never reaches the SDK before the answer.
TEST_F(BootSceneTest, TheAutopilotAnswersThePopupOnAFreshInstallAndStartsARun) {
  Launch launch(folder.path());
  launch.Start();
  launch.Autoplay(16.0);
  EXPECT_EQ(launch.scene(), "game");
  EXPECT_EQ(launch.StoredInt("GDRPEnable"), 1);
  const auto ads = launch.sink.OfKind("ad");
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads.front()["op"], "init");
  EXPECT_EQ(ads.front()["consent"], true);
  bool loading = false;
  for (const auto& r : launch.sink.OfKind("panel")) loading |= r["name"] == "_Loading";
  EXPECT_TRUE(loading) << "no run was started from the menu";
}

}  // namespace
}  // namespace game::testing
