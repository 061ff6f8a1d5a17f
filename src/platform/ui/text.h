#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace engine {

enum class TextAlign { kLeft, kCentre, kRight };

// A text label of the interface, drawn inside its rectangle.
class Text : public Component {
 public:
  std::string text;
  float fontSize = 48.0f;  // reference pixels
  glm::vec4 colour{1.0f};
  TextAlign align = TextAlign::kCentre;
  // A copy of the letters drawn a little down and to the right behind them, for text over the
  // bright world; none while its alpha is 0.
  glm::vec4 shadow{0.0f};

  // Where the words come from (engine::SetWords in platform/sdk/localization.h): the key of
  // the language table, the values of its {} places, and the words it gave last. While text
  // still holds those words a language change puts them in the new language; once something
  // writes over text the phrase is forgotten. No phrase: text is shown as it is set.
  std::string phrase;
  std::vector<std::string> phraseArgs;
  std::string phraseText;
  // Shown as written in every language (a name in its own script, a sign): not a phrase, and
  // no translation is missing for it.
  bool asIs = false;

  std::string_view className() const override { return "Text"; }
};

// The words a picture of the interface carries on it, a phrase of the language table (the
// pictures of the causes of a death); empty for the others.
inline std::string_view SpriteCaption(std::string_view sprite) {
  if (sprite == "death_hit") return "Bump!";
  if (sprite == "death_water") return "Splash!";
  if (sprite == "death_caught") return "Caught!";
  return {};
}

}  // namespace engine
