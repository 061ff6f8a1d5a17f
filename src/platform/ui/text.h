#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace engine {

// A text label of the interface.
class Text : public Component {
 public:
  std::string text;
  std::string_view className() const override { return "Text"; }
};

}  // namespace engine
