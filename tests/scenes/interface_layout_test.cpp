#include "scenes/interface_layout.h"

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

class InterfaceLayoutTest : public GameSceneTest {
 protected:
  static constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

  engine::Scene& scene() { return *runtime_->scene(); }

  // The first shown button labelled text.
  engine::GameObject* ButtonLabelled(const std::string& text) {
    for (engine::GameObject* object : engine::ui::DrawOrder(scene())) {
      const auto* label = object->GetComponent<engine::Text>();
      if (object->GetComponent<engine::Button>() && label && label->text == text) return object;
    }
    return nullptr;
  }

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

TEST_F(InterfaceLayoutTest, TheRunnerAndTheShownChunksHaveFigures) {
  EXPECT_FALSE(gm().player->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
  EXPECT_FALSE(gm().bear->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
  for (engine::GameObject* chunk : path().activePaths)
    EXPECT_FALSE(chunk->GetComponents<engine::MeshRenderer>().empty()) << chunk->name();
  EXPECT_NE(scene().FindObjectOfType<engine::Camera>(), nullptr);
}

}  // namespace
}  // namespace game::testing
