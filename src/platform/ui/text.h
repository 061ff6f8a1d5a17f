#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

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
  std::string_view className() const override { return "Text"; }
};

}  // namespace engine
