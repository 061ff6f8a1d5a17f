#include "scenes/hud_look.h"

#include <gtest/gtest.h>

#include <string>

#include "pickups/player_pick_ups.h"
#include "platform/anim/animation_clip.h"
#include "platform/ui/show_transition.h"
#include "platform/ui/widgets.h"
#include "run/tutorial_manager.h"
#include "scenes/figures.h"
#include "scenes/layout_kit.h"
#include "store/character_selection.h"
#include "store/store_managers.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;
using testing::kScriptedRunStart;

class HudLookTest : public GameSceneTest {
 protected:
  engine::GameObject* Named(const std::string& name) {
    return layout::Named(*runtime_->scene(), name);
  }
  engine::GameObject& Icon(const char* power) {
    engine::GameObject* icon = Named(std::string("ui:timer:") + power);
    EXPECT_NE(icon, nullptr) << power;
    return icon != nullptr ? *icon : *runtime_->scene()->objects().front();
  }
  float Ring(const char* power) {
    for (auto* image : Icon(power).GetComponentsInChildren<engine::Image>(true))
      if (image->sprite == "ring") return image->fillAmount;
    ADD_FAILURE() << power << " has no ring";
    return -1.0f;
  }
  float Row(const char* power) {
    return Icon(power).GetComponent<engine::RectTransform>()->anchorMin.y;
  }
  static float Duration(float _StoreManagers::*field) { return _StoreManagers::instance->*field; }
};

// Each timer shows while its power-up runs, its ring the part of the time left; the icons stand
// in the order they were taken and close up when one ends.
TEST_F(HudLookTest, TimerRingsDrainWithThePowerUpsAndTheIconsCloseUp) {
  PlayScript(std::string(kScriptedRunStart) + "contact Shield\nwait 2\ncontact Magnet\nwait 3\n");
  const float shield = Duration(&_StoreManagers::_ShieldTime);
  const float magnet = Duration(&_StoreManagers::_MagnetsTime);
  ASSERT_GT(shield, 5.5f);
  ASSERT_GT(magnet, shield - 2.0f + 1.0f) << "the magnet must outlast the shield here";
  EXPECT_TRUE(Shown(&Icon("shield")));
  EXPECT_TRUE(Shown(&Icon("magnet")));
  EXPECT_FALSE(Icon("booster").activeSelf());
  EXPECT_FALSE(Icon("doubleCoins").activeSelf());
  EXPECT_NEAR(Ring("shield"), 1.0f - 5.0f / shield, 0.02f);
  EXPECT_NEAR(Ring("magnet"), 1.0f - 3.0f / magnet, 0.02f);
  const float top = Row("shield");
  EXPECT_GT(top, Row("magnet")) << "the first taken stands on top";
  PlayScript("wait " + std::to_string(shield - 5.0f + 0.2f) + "\n");
  EXPECT_FALSE(Icon("shield").activeSelf()) << "the shield's time is up";
  EXPECT_TRUE(Shown(&Icon("magnet")));
  EXPECT_FLOAT_EQ(Row("magnet"), top) << "the magnet moves up into the free place";
}

// The unicorn protects her without a timer: no shield icon for it. A shield taken before the
// ride keeps its time through the ride and shows again after it.
TEST_F(HudLookTest, ARideShowsNoShieldTimerAndAShieldKeepsItsTimeThroughOne) {
  PlayScript(std::string(kScriptedRunStart) + "contact Unicorn\nframes 2\n");
  EXPECT_FALSE(Icon("shield").activeSelf()) << "a ride's protection";
  PlayScript("contact Back\nframes 2\ncontact Shield\nwait 1\ncontact Unicorn\nwait 2\n");
  EXPECT_FALSE(Icon("shield").activeSelf()) << "hidden with the shield during the ride";
  PlayScript("contact Back\nframes 2\n");
  const float shield = Duration(&_StoreManagers::_ShieldTime);
  EXPECT_TRUE(Shown(&Icon("shield")));
  EXPECT_NEAR(Ring("shield"), 1.0f - 3.0f / shield, 0.02f) << "the time it had, not a new one";
}

// A flag left on after its timer was cancelled (the booster's, by a death) shows its icon only
// for the time the power-up had; it does not start again.
TEST_F(HudLookTest, ATimerWhoseTimeIsUpDoesNotStartAgain) {
  PlayScript(std::string(kScriptedRunStart) +
             "contact Booster\nwait 1\npress _Player_PickUps.StopMegnet\n");
  const float booster = Duration(&_StoreManagers::_BoosterTime);
  PlayScript("wait " + std::to_string(booster + 0.5f) + "\n");
  ASSERT_TRUE(_Player_PickUps::pickUps->boostUp) << "the flag the cancelled timer left on";
  EXPECT_FALSE(Icon("booster").activeSelf());
  PlayScript("wait 1\n");
  EXPECT_FALSE(Icon("booster").activeSelf());
}

// The magnet's bar is a track with the magnet on it and a fill that runs down with the
// magnet's time; the power bar beside it fills on its own track with a coin for what it earns.
TEST_F(HudLookTest, TheBarsHaveATrackAnIconAndAFillThatMoves) {
  PlayScript(std::string(kScriptedRunStart) + "contact Magnet\nwait 2\n");
  engine::GameObject& magnetBar = *gm().magnetBar;
  ASSERT_TRUE(Shown(&magnetBar));
  engine::Image* fill = nullptr;
  for (auto* image : magnetBar.GetComponentsInChildren<engine::Image>(true))
    if (image->fillMethod == engine::FillMethod::kHorizontal) fill = image;
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(magnetBar.GetComponent<engine::Image>(), nullptr) << "its track";
  const float magnet = Duration(&_StoreManagers::_MagnetsTime);
  EXPECT_NEAR(fill->fillAmount, 1.0f - 2.0f / magnet, 0.02f);
  PlayScript("wait 3\n");
  EXPECT_NEAR(fill->fillAmount, 1.0f - 5.0f / magnet, 0.02f);
  const engine::Image& power = *_Player_PickUps::pickUps->fillBarImage;
  engine::GameObject* track = power.gameObject().parentObject();
  ASSERT_NE(track, nullptr);
  EXPECT_NE(track->GetComponent<engine::Image>(), nullptr) << "the power bar's track";
  bool coin = false;
  for (auto* image : track->GetComponentsInChildren<engine::Image>(true))
    coin = coin || image->sprite == "coin";
  EXPECT_TRUE(coin);
  PlayScript("contact coin\nframes 1\ncontact coin\nframes 1\n");
  EXPECT_FLOAT_EQ(power.fillAmount, 0.02f);
}

// A prompt up when the save-me offer or the pause panel opens is put away under it, though
// time, which would time it out, stands still.
TEST_F(HudLookTest, ATutorialPromptIsPutAwayUnderTheRunsPanels) {
  PlayScript(kScriptedRunStart);
  for (const char* panel : {"_SaveMePanel", "PausePanel"}) {
    SCOPED_TRACE(panel);
    TutorialManager::Instance->isTutorialPlay = true;
    TutorialManager::Instance->JumpText();
    engine::GameObject& prompt = TutorialManager::Instance->upArrow->gameObject();
    Frames(1);
    ASSERT_TRUE(Shown(&prompt));
    Named(panel)->SetActive(true);
    runtime_->time().SetTimeScale(0.0f);
    Frames(1);
    EXPECT_FALSE(prompt.activeSelf());
    Named(panel)->SetActive(false);
    runtime_->time().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_FALSE(prompt.activeSelf());
  }
}

// The run's panels come in with a transition; the HUD, under the finger all run, does not.
TEST_F(HudLookTest, EveryPanelButTheHudFadesIn) {
  for (const char* name : {"_SaveMePanel", "_GameOver", "PausePanel", "StoreScreen"}) {
    engine::GameObject* panel = Named(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_NE(panel->GetComponent<engine::ShowTransition>(), nullptr) << name;
  }
  EXPECT_EQ(Named("_HudMenu")->GetComponent<engine::ShowTransition>(), nullptr);
}

// An obstacle hides her at once; while the offer is up her figure lies where she fell, in her
// look, and goes when the revive brings her back.
TEST_F(HudLookTest, WhileTheOfferIsUpSheLiesWhereSheFell) {
  PlayScript(std::string(kScriptedRunStart) + "tilt 0.5 0 -1\nwait 0.3\ntilt 0 0 -1\n");
  runtime_->scene()->FindObjectOfType<Character_Selection>(true)->CurrentPlayerSelected(2);
  PlayScript("frames 2\ncontact hurdle\nframes 2\n");
  engine::GameObject* fallen = Named("FallenPrincess");
  ASSERT_NE(fallen, nullptr);
  ASSERT_FALSE(gm().player->activeSelf());
  ASSERT_TRUE(Shown(Named("_SaveMePanel")));
  EXPECT_TRUE(Shown(fallen));
  EXPECT_GT(fallen->transform().position().x, 0.3f) << "where she had steered to";
  EXPECT_FLOAT_EQ(fallen->transform().position().z, -15.0f);
  const auto* own = engine::FindByPath(*gm().player, "Body")->GetComponent<PrincessFigure>();
  const auto* lying = engine::FindByPath(*fallen, "FallenBody")->GetComponent<PrincessFigure>();
  ASSERT_EQ(own->pieces.size(), lying->pieces.size());
  for (std::size_t i = 0; i < own->pieces.size(); ++i)
    EXPECT_EQ(own->pieces[i].mesh->colour, lying->pieces[i].mesh->colour) << i;
  EXPECT_NEAR(lying->root->transform().position().y, 0.25f, 0.01f) << "on the ground";
  PlayScript("press PlayerSaveMe.PlayRewardedVideo\nwait 3.5\n");
  EXPECT_TRUE(Shown(gm().player));
  EXPECT_FALSE(fallen->activeSelf());
}

}  // namespace
}  // namespace game
