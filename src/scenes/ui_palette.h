#pragma once

#include <glm/glm.hpp>

// The colours of the interface's buttons, shared by every screen. Each is dark enough that
// white words on it read at a contrast of at least 4.5 to 1.
namespace game::ui_palette {

inline constexpr glm::vec4 kGreen{0.10f, 0.50f, 0.22f, 1.0f};
inline constexpr glm::vec4 kBlue{0.16f, 0.36f, 0.75f, 1.0f};
inline constexpr glm::vec4 kRed{0.75f, 0.20f, 0.20f, 1.0f};

}  // namespace game::ui_palette
