// The script parser: any text is either a list of commands whose values the driver can use
// as they are, or an error naming a line of the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/backend/headless/script.h"

namespace {

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Values the driver turns into frame counts, positions and readings must be usable numbers.
bool Usable(const engine::ScriptAction& action) {
  if (const auto* wait = std::get_if<engine::WaitCommand>(&action))
    return std::isfinite(wait->seconds) && wait->seconds >= 0.0;
  if (const auto* frames = std::get_if<engine::FramesCommand>(&action)) return frames->count >= 0;
  if (const auto* swipe = std::get_if<engine::SwipeCommand>(&action))
    return std::isfinite(swipe->pixels) && swipe->milliseconds >= 0;
  if (const auto* touch = std::get_if<engine::TouchCommand>(&action))
    return Finite(touch->position);
  if (const auto* tilt = std::get_if<engine::TiltCommand>(&action)) return Finite(tilt->gravity);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::ParsedScript script = engine::ParseScript(text, "fuzz.txt");
  if (script.error) {
    if (!script.commands.empty() || script.error->line < 1 || script.error->Message().empty())
      std::abort();
    return 0;
  }
  for (const engine::ScriptCommand& command : script.commands) {
    if (command.line < 1 || !Usable(command.action)) std::abort();
  }
  return 0;
}
