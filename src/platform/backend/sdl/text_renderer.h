#pragma once

#include <SDL_ttf.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/text_runs.h"

namespace engine::sdl {

// Straight RGBA pixels of one rendered line, top row first.
struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// Lines of text: split into runs by bidi level and script (levels from FriBidi), each run
// shaped with its own font, script and direction, and the runs laid out in visual order.
class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // White text of the given pixel size; empty when no font was found.
  TextImage Render(const std::string& text, int pixels);

 private:
  TTF_Font* Font(ui::Script script, int pixels);
  SDL_Surface* RenderRun(const std::u32string& text, const ui::TextRun& run, int pixels);

  static constexpr std::size_t kScripts = 6;
  std::array<std::string, kScripts> files_;  // font file of each script
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

// The bidi embedding level of each character of a paragraph whose base direction comes from
// its first strong character.
std::vector<int> BidiLevels(const std::u32string& text);

}  // namespace engine::sdl
