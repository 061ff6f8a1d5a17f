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
  std::string_view className() const override { return "Text"; }
};

}  // namespace engine
