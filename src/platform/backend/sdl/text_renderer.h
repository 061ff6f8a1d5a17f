#pragma once

#include <SDL_ttf.h>

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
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
// Han characters take the Japanese or Korean forms when the line holds kana or hangul; a
// character the script's font lacks (arrows, signs) is drawn from a font that has it.
class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // White text of the given pixel size; empty when no font was found.
  TextImage Render(const std::string& text, int pixels);
  // The size Render would give, without drawing.
  glm::vec2 Measure(const std::string& text, int pixels);
  // The face each language's Han characters are drawn from: its file and its index there.
  std::pair<std::string, long> HanFace(std::string_view language);

  // The interface language by name: Han characters of a line without kana or hangul take its
  // forms (Japanese or Korean; Simplified Chinese otherwise), from the face of the CJK
  // collection fontconfig names for it. Returns the font slot it picks.
  std::size_t SetLanguage(std::string_view language);

 private:
  // Font slots: one per script (ui::Script), then the Japanese and Korean CJK forms and the
  // fallbacks for signs.
  enum Slot : std::size_t { kJapanese = 6, kKorean = 7, kSymbols = 8, kSigns = 9, kSlots = 10 };
  struct Piece {
    ui::TextRun run;
    std::size_t slot;
  };

  TTF_Font* Font(std::size_t slot, int pixels);
  std::vector<Piece> Pieces(const std::u32string& text, const std::vector<ui::TextRun>& runs,
                            int pixels);
  SDL_Surface* RenderPiece(const std::u32string& text, const Piece& piece, int pixels);

  std::size_t CjkSlot(const std::u32string& text) const;

  std::array<std::string, kSlots> files_;  // font file of each slot
  std::array<long, kSlots> faces_{};       // and the face in it
  std::size_t hanSlot_ = static_cast<std::size_t>(ui::Script::kCjk);
  std::array<TTF_Font*, kSlots> fonts_{};  // opened at first use, at any size
  std::array<int, kSlots> sizes_{};        // the pixel size each is set to
  std::array<bool, kSlots> opened_{};
};

// How a text is fitted into a box. On one line at the asked size when it fits; a line wider
// than the room (the box's width less a small margin at the sides), or a size taller than the
// box, is drawn again at the size that fits, so that it stays sharp, and what still sticks out
// after hinting is scaled down. When the box is tall enough for its words in more lines at a
// larger size than that, they are broken into lines at blanks (and between Han and kana, which
// have none; Korean keeps its words whole), lines of a short text about even; a text without
// blanks only when its lines read clearly larger than the one line would, so that a short
// label keeps its word whole. measure gives a line's rendered size at a pixel size.
struct FittedText {
  std::vector<std::string> lines;  // top to bottom
  float renderPixels = 0.0f;       // the size they are rendered at
  float scale = 1.0f;              // what the rendered lines are scaled by when drawn
  float lineStep = 0.0f;           // pixels from one line's middle to the next one's
  float drawnPixels = 0.0f;        // the font size that makes on screen
};
using MeasureText = std::function<glm::vec2(const std::string& line, float pixels)>;
float TextRoom(float boxWidth);
FittedText FitText(const MeasureText& measure, const std::string& text, float pixels,
                   glm::vec2 box);

// The bidi embedding level of each character of a paragraph whose base direction comes from
// its first strong character.
std::vector<int> BidiLevels(const std::u32string& text);

}  // namespace engine::sdl
