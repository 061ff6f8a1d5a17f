#include "scenes/text_size_layout.h"

#include <glm/glm.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/core/game_object.h"
#include "scenes/layout_kit.h"

namespace game {

namespace {

struct LargePlace {
  const char* path;  // under the screen ("": the screen itself)
  glm::vec2 anchor;  // at 150% text
  glm::vec2 size;
};

// The menu at 150% text (reference pixels, 24 apart, as 8 on a small phone): the two top rows
// closer together, the game's name, the daily challenge a little lower, then the buttons in
// three rows of two, Play first, all above the advertisement's band at the foot (0.23).
constexpr float kHalfWidth = 508.0f;
constexpr float kLeft = 0.2537f, kRight = 0.7463f;
const LargePlace kMenu[] = {
    {"total_Coins_Text_MainMenu", {0.2204f, 0.9453f}, {400.0f, 150.0f}},
    {"ui:Consent", {0.6009f, 0.9453f}, {374.0f, 180.0f}},
    {"SoundButton", {0.8796f, 0.9453f}, {180.0f, 180.0f}},
    {"CharactersButton", {0.0926f, 0.8391f}, {160.0f, 160.0f}},
    {"ui:More games", {0.4148f, 0.8391f}, {488.0f, 180.0f}},
    {"OptionsButton", {0.737f, 0.8391f}, {160.0f, 160.0f}},
    {"LanguageButton", {0.9074f, 0.8391f}, {160.0f, 160.0f}},
    {"ui:title", {0.5f, 0.7448f}, {1040.0f, 200.0f}},
    {"DailyChallengeArea", {0.5f, 0.6276f}, {960.0f, 270.0f}},
    {"ui:Play", {kLeft, 0.4979f}, {kHalfWidth, 180.0f}},
    {"ObjectivesButton", {kRight, 0.4979f}, {kHalfWidth, 180.0f}},
    {"ui:Leaderboard", {kLeft, 0.3917f}, {kHalfWidth, 180.0f}},
    {"ui:Privacy", {kRight, 0.3917f}, {kHalfWidth, 180.0f}},
    {"ui:Stats", {kLeft, 0.2854f}, {kHalfWidth, 180.0f}},
    {"StoreButton", {kRight, 0.2854f}, {kHalfWidth, 180.0f}},
};

// The objectives cleared at a run's end: the title in two lines, the slots higher, the
// buttons closer to the foot.
const LargePlace kCleared[] = {
    {"ui:title", {0.5f, 0.86f}, {1000.0f, 330.0f}},
    {"ui:runScore", {0.5f, 0.735f}, {1000.0f, 150.0f}},
    {"showUpToggle_0", {0.5f, 0.64f}, {1000.0f, 170.0f}},
    {"showUpToggle_1", {0.5f, 0.545f}, {1000.0f, 170.0f}},
    {"showUpToggle_2", {0.5f, 0.45f}, {1000.0f, 170.0f}},
    {"ui:Watch replay", {0.5f, 0.34f}, {930.0f, 180.0f}},
    {"ui:Play again", {0.5f, 0.235f}, {930.0f, 200.0f}},
    {"ui:Main menu", {0.5f, 0.125f}, {930.0f, 200.0f}},
};

// The pause button stays in the corner; the best-score popup is wider.
const LargePlace kHud[] = {{"PauseButton", {0.9f, 0.945f}, {190.0f, 190.0f}},
                           {"BestScoreText", {0.5f, 0.765f}, {1040.0f, 135.0f}}};
// The steering prompt's line of keys as wide as the screen allows.
const LargePlace kSteering[] = {{"", {0.5f, 0.165f}, {880.0f, 300.0f}}};

void ReflowScreen(engine::Scene& scene, const char* screen, const LargePlace* places,
                  std::size_t count) {
  engine::GameObject* root = layout::Named(scene, screen);
  if (root == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* object =
        *places[i].path == '\0' ? root : engine::FindByPath(*root, places[i].path);
    if (object != nullptr) layout::Reflow(*object, places[i].anchor, places[i].size);
  }
}

}  // namespace

void AddTextSizeLayout(engine::Scene& scene) {
  ReflowScreen(scene, "_MainMenu", kMenu, std::size(kMenu));
  ReflowScreen(scene, "_HudMenu", kHud, std::size(kHud));
  ReflowScreen(scene, "_ShowObjPanel", kCleared, std::size(kCleared));
  ReflowScreen(scene, "LeftRight", kSteering, std::size(kSteering));
}

}  // namespace game
