#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace engine {

// A directional light: the window renderer scales the camera's light colour by the intensity
// of the scene's first light.
class Light : public Component {
 public:
  float intensity = 1.0f;

  std::string_view className() const override { return "Light"; }
};

}  // namespace engine
