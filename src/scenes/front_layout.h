#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "scenes/ui_palette.h"

namespace game {

// The boot scene (build index 0): the loading screen with its bar and native-ad place, the
// consent popup over it, and the ad manager.
std::unique_ptr<engine::Scene> BuildBootScene();

// The game scene's front-door panels: the consent screen, the menu's start-up cover and
// slider, the sibling games' buttons and the more-games panel; and the stacking layers of the
// consent popup and the withdrawal question. Runs after the interface layout.
void AddFrontLayout(engine::Scene& scene);
// The back key's list of the screens over the menu; made before the run manager, whose frame
// hook must find the key already taken when a screen is up. AddFrontLayout fills it.
void BuildMenuScreens(engine::Scene& scene);

namespace front {

const glm::vec4 kCard{0.13f, 0.16f, 0.30f, 1.0f};
const glm::vec4 kShade{0.03f, 0.04f, 0.08f, 0.75f};
// A screen over the menu hides it: nothing of the menu shows through.
const glm::vec4 kScreenBacking{0.07f, 0.09f, 0.18f, 1.0f};
using ui_palette::kBlue;
using ui_palette::kGreen;
using ui_palette::kRed;
const glm::vec4 kGrey{0.45f, 0.47f, 0.52f, 1.0f};  // a control that cannot be used yet
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};

// A short message in the middle of the screen, over every screen, that hides itself a second
// later (scaled time) by its AutoSetActive. words are shown as they are: set them from a
// phrase (engine::Words).
engine::GameObject& ShowToast(engine::Scene& scene, const std::string& words);

// Splits text into lines of at most maxChars columns at blanks (and at line breaks); a longer
// word (a run of Han or kana, which has no blanks) is cut. A Han, kana or hangul character
// takes two columns. The interface draws each line as a label of its own.
std::vector<std::string> WrapLines(const std::string& text, std::size_t maxChars);

// Shows the text of source as wrapped lines in the label children of this object, again
// whenever the text changes; lines beyond the last label end the last one with "...".
class WrappedText : public engine::Behaviour {
 public:
  engine::Text* source = nullptr;
  std::vector<engine::Text*> lines;
  std::size_t maxChars = 34;

  const engine::OperationTable& operations() const override;
  // Whether the text had more lines than the labels, so its end is not shown.
  bool cut() const { return cut_; }

 protected:
  void OnFrame() override;

 private:
  std::string shown_;
  bool first_ = true;
  bool cut_ = false;
};

// A block of wrapped lines under parent, filling a box about anchor of size (reference
// pixels), showing source's text.
WrappedText& WrappedBlock(engine::Scene& scene, engine::GameObject& parent, engine::Text& source,
                          glm::vec2 anchor, glm::vec2 size, int lineCount, float fontSize,
                          std::size_t maxChars);

}  // namespace front
}  // namespace game
