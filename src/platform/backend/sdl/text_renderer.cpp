#include "platform/backend/sdl/text_renderer.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/backend/sdl/font_lookup.h"
#include "platform/core/log.h"

namespace engine::sdl {

namespace {

constexpr const char* kPatterns[] = {"Noto Sans:weight=bold",
                                     "Noto Sans:weight=bold",
                                     "Noto Sans:weight=bold",
                                     "Noto Sans Arabic:weight=bold",
                                     "Noto Sans Devanagari:weight=bold",
                                     "Noto Sans CJK SC:weight=bold",
                                     "Noto Sans CJK JP:weight=bold",
                                     "Noto Sans CJK KR:weight=bold",
                                     "Noto Sans Symbols2",
                                     "DejaVu Sans:weight=bold"};

bool In(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

}  // namespace

namespace {

constexpr float kLineStep = 1.15f;  // line to line, in font sizes
constexpr float kSmallestWrapped = 6.0f;
// A text without blanks (a Japanese or Chinese label) is broken into lines only when they read
// this much larger than the one line: breaking a short label inside its word reads badly. A
// longer one is a sentence, broken as any other.
constexpr float kWorthBreakingWord = 1.15f;
constexpr std::size_t kLongestLabel = 10;  // characters
// Texts broken into up to this many lines get lines of about even width (a paragraph's last
// line may be short).
constexpr std::size_t kBalancedLines = 3;
constexpr float kNarrowing = 0.96f;

// The one-line fit of FitText.
FittedText FitLine(const MeasureText& measure, const std::string& text, float pixels,
                   glm::vec2 box) {
  FittedText fitted{{text}, pixels, 1.0f, 0.0f, pixels};
  glm::vec2 size = measure(text, pixels);
  if (size.x <= 0.0f) return fitted;
  const float room = TextRoom(box.x);
  const float fit = std::min(room / size.x, std::max(1.0f, box.y) / std::max(1.0f, pixels));
  if (fit < 1.0f) {
    const float smaller = std::floor(pixels * fit);
    const glm::vec2 again = measure(text, smaller);
    if (again.x > 0.0f) {
      size = again;
      fitted.renderPixels = fitted.drawnPixels = smaller;
    }
  }
  if (size.x > room) {
    fitted.scale = room / size.x;
    fitted.drawnPixels *= fitted.scale;
  }
  return fitted;
}

// Characters a line of Japanese or Chinese does not begin with (closing marks, the long vowel
// mark, small kana), and ones it does not end with (opening marks).
bool NoLineStart(char32_t c) {
  return std::u32string_view(
             U"、。，．・：；？！ー）」』】〉》〕ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ")
             .find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  return std::u32string_view(U"（「『【〈《〔").find(c) != std::u32string_view::npos;
}

// A piece of a text between two places where a line may break, and whether a blank stood
// before it (Korean puts blanks between its words; Japanese and Chinese have none).
struct Word {
  std::u32string text;
  bool afterBlank = false;
  // A break before this piece falls inside a word the text is known to hold (see SplitsWord).
  bool insideWord = false;
};

// Hangul syllables and letters: Korean breaks lines at its blanks, keeping its words whole.
bool Hangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0x3130 && c <= 0x318F);
}

// A letter of an alphabet (Latin, Cyrillic, ...), not a digit, a sign or a Han character.
bool Letter(char32_t c) {
  return ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && ui::ScriptOf(c) != ui::Script::kCjk);
}

// A katakana letter or the long vowel mark: a break between two of them is inside a word.
bool Katakana(char32_t c) { return c >= 0x30A1 && c <= 0x30FC && c != 0x30FB; }
bool Hiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
// A Han character (or the repeat mark 々).
bool Ideograph(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005;
}

// Whether a break between two characters splits what is known to be one word: never before
// を, the particle belonging to the word before it; and in Japanese a katakana word or a run of
// Han characters (a compound, "復活"). A kana ending may belong to the Han word before it
// ("見て") or start a word of its own ("終了/します"): that takes a dictionary, so such breaks
// are not known either way. Chinese has only Han characters, so none of its breaks is known.
bool SplitsWord(char32_t before, char32_t after, bool japanese) {
  if (after == U'を') return true;
  if (!japanese) return false;
  return (Katakana(before) && Katakana(after)) || (Ideograph(before) && Ideograph(after));
}

// Where a line may break: after a blank, after the hyphen inside a word ("Gratis-Münzen"), and
// between two characters of Han or kana, which have no blanks (but not before a closing mark
// or after an opening one).
std::vector<Word> Words(const std::u32string& text) {
  const bool japanese =
      std::any_of(text.begin(), text.end(), [](char32_t c) { return Hiragana(c) || Katakana(c); });
  std::vector<Word> words(1);
  bool blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U' ' || c == U'\t' || c == U'\r') {
      if (!words.back().text.empty()) words.emplace_back();
      blank = true;
      continue;
    }
    if (c == U'\n') {  // a line break of its own
      if (!words.back().text.empty()) words.emplace_back();
      words.back().text.push_back(U'\n');  // the word is empty here
      words.emplace_back();
      blank = false;
      continue;
    }
    const std::u32string& last = words.back().text;
    const char32_t previous = last.empty() ? U'\0' : last.back();
    const bool afterWide = ui::ScriptOf(previous) == ui::Script::kCjk && !Hangul(previous);
    // Between two Han or kana characters, after one before a number or a Latin word ("を2倍"
    // breaks before the 2), and after a Japanese or Chinese full stop, comma or closing mark
    // whatever follows it ("。1回" breaks after the stop).
    const bool closesLatin =
        std::u32string_view(U".,:;!?)]}%").find(c) != std::u32string_view::npos;
    const bool afterHyphen =
        last.size() >= 2 && previous == U'-' && Letter(last[last.size() - 2]) && Letter(c);
    if (afterHyphen || (!last.empty() && !NoLineStart(c) && !closesLatin && !NoLineEnd(previous) &&
                        (afterWide || NoLineStart(previous)))) {
      words.emplace_back();
      words.back().insideWord = SplitsWord(previous, c, japanese);
    }
    if (words.back().text.empty()) words.back().afterBlank = blank;
    words.back().text.push_back(c);
    blank = false;
  }
  if (words.back().text.empty()) words.pop_back();
  return words;
}

// Words from..to as one line: a blank kept where one stood between two of them.
std::u32string Join(const std::vector<Word>& words, std::size_t from, std::size_t to) {
  std::u32string line;
  for (std::size_t i = from; i < to; ++i) {
    if (!line.empty() && words[i].afterBlank) line += U' ';
    line += words[i].text;
  }
  return line;
}

// The words in lines no wider than room at that size, or nothing when one word alone is wider.
// Words keep the blank between them within a line. With keepWords, a line that would end inside
// a known word ends at the break before that word instead, where the rest fits the next line.
std::vector<std::string> Wrap(const MeasureText& measure, const std::vector<Word>& words,
                              float pixels, float room, bool keepWords = true) {
  const auto join = [&](std::size_t from, std::size_t to) { return Join(words, from, to); };
  const auto fits = [&](std::size_t from, std::size_t to) {
    return measure(ui::EncodeUtf8(join(from, to)), pixels).x <= room;
  };
  std::vector<std::string> lines;
  std::size_t start = 0;  // the first word of the line being filled
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].text == U"\n") {
      lines.push_back(ui::EncodeUtf8(join(start, i)));
      start = i + 1;
      continue;
    }
    if (fits(start, i + 1)) continue;
    if (i == start) return {};
    std::size_t cut = i;
    if (keepWords && words[i].insideWord) {
      std::size_t k = i;
      while (k > start + 1 && words[k].insideWord) --k;
      if (!words[k].insideWord && fits(k, i + 1)) cut = k;
    }
    lines.push_back(ui::EncodeUtf8(join(start, cut)));
    start = cut;
    if (!fits(start, i + 1)) return {};
  }
  if (start < words.size()) lines.push_back(ui::EncodeUtf8(join(start, words.size())));
  return lines;
}

// The words in two lines no wider than room, broken where the longer line is shortest (the
// first line the longer of two as long), not inside a known word (SplitsWord) where a break
// elsewhere fits; nothing when no break fits.
std::vector<std::string> EvenTwoLines(const MeasureText& measure, const std::vector<Word>& words,
                                      float pixels, float room) {
  const auto join = [&](std::size_t from, std::size_t to) { return Join(words, from, to); };
  std::vector<std::string> best;
  float bestWidth = 0.0f;
  bool bestInsideWord = true;
  for (std::size_t split = 1; split < words.size(); ++split) {
    const std::u32string first = join(0, split), second = join(split, words.size());
    const float width = std::max(measure(ui::EncodeUtf8(first), pixels).x,
                                 measure(ui::EncodeUtf8(second), pixels).x);
    if (width > room) continue;
    const bool insideWord = words[split].insideWord;
    const bool better = best.empty() || (bestInsideWord && !insideWord) ||
                        (bestInsideWord == insideWord && width <= bestWidth);
    if (!better) continue;
    best = {ui::EncodeUtf8(first), ui::EncodeUtf8(second)};
    bestWidth = width;
    bestInsideWord = insideWord;
  }
  return best;
}

}  // namespace

float TextRoom(float boxWidth) { return std::max(1.0f, boxWidth * 0.94f); }

FittedText FitText(const MeasureText& measure, const std::string& text, float pixels,
                   glm::vec2 box) {
  const bool breaks = text.find('\n') != std::string::npos;
  const FittedText oneLine = FitLine(measure, text, pixels, box);
  FittedText best = oneLine;
  if (best.drawnPixels >= pixels && !breaks) return best;
  if (breaks) best.drawnPixels = 0.0f;  // a line break is kept however small that makes it
  const std::u32string characters = ui::DecodeUtf8(text);
  const std::vector<Word> words = Words(characters);
  if (words.size() < 2) return best;
  const float room = TextRoom(box.x);
  // The largest size at which the words take no more lines than the box holds at that size.
  for (std::size_t n = 2; n <= words.size(); ++n) {
    const float tallest = std::floor(std::min(pixels, box.y / (kLineStep * static_cast<float>(n))));
    if (tallest <= best.drawnPixels || tallest < kSmallestWrapped) break;
    for (float size = tallest; size > best.drawnPixels && size >= kSmallestWrapped; --size) {
      // Words kept whole where that takes no more lines; else broken anywhere they may be.
      std::vector<std::string> lines = Wrap(measure, words, size, room);
      if (lines.empty() || lines.size() > n) lines = Wrap(measure, words, size, room, false);
      if (lines.empty() || lines.size() > n) continue;
      best = {std::move(lines), size, 1.0f, size * kLineStep, size};
      break;
    }
  }
  if (!breaks && text.find(' ') == std::string::npos && characters.size() <= kLongestLabel &&
      oneLine.drawnPixels * kWorthBreakingWord >= best.drawnPixels)
    return oneLine;
  // A title's or a button's lines about even, not a last line of a word or two. Two lines:
  // the break that leaves the longer line shortest, not inside a known word where another
  // break fits ("ミッション/達成！", not "ミッショ/ン達成！"; "見て/復活", not "見て復/活"). More:
  // the room is narrowed for as long as the words keep to as many lines.
  if (!breaks && best.lines.size() == 2) {
    if (std::vector<std::string> lines = EvenTwoLines(measure, words, best.renderPixels, room);
        !lines.empty())
      best.lines = std::move(lines);
  } else if (!breaks && best.lines.size() >= 2 && best.lines.size() <= kBalancedLines) {
    for (float narrower = room * kNarrowing; narrower > 1.0f; narrower *= kNarrowing) {
      std::vector<std::string> lines = Wrap(measure, words, best.renderPixels, narrower);
      if (lines.empty() || lines.size() != best.lines.size()) break;
      best.lines = std::move(lines);
    }
  }
  return best;
}

std::vector<int> BidiLevels(const std::u32string& text) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiChar> chars(text.begin(), text.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  // Zero means the algorithm failed: the line is then drawn left to right as it is.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                          levels.data()) == 0)
    return std::vector<int>(text.size(), 0);
  return {levels.begin(), levels.end()};
}

TextRenderer::TextRenderer() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) Log::Warning("text: cannot start SDL_ttf");
  StartFontLookup();
  for (std::size_t i = 0; i < kSlots; ++i) std::tie(files_[i], faces_[i]) = FindFont(kPatterns[i]);
  if (files_[0].empty()) Log::Warning("text: fontconfig found no Noto Sans; labels are blank");
}

TextRenderer::~TextRenderer() {
  for (TTF_Font* font : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  TTF_Quit();
  EndFontLookup();
}

// One open font per slot, set to the size asked for: a face and its shaper per size held
// megabytes for the few lines drawn at each size.
TTF_Font* TextRenderer::Font(std::size_t index, int pixels) {
  if (!opened_[index]) {
    opened_[index] = true;
    const bool own = !files_[index].empty();
    const std::string& file = own ? files_[index] : files_[0];
    const long face = own ? faces_[index] : faces_[0];
    fonts_[index] = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), pixels, face);
    sizes_[index] = pixels;
  }
  TTF_Font* font = fonts_[index];
  if (font != nullptr && sizes_[index] != pixels && TTF_SetFontSize(font, pixels) == 0)
    sizes_[index] = pixels;
  return sizes_[index] == pixels ? font : nullptr;
}

std::size_t TextRenderer::SetLanguage(std::string_view language) {
  hanSlot_ = language == "Japanese" ? std::size_t{kJapanese}
             : language == "Korean" ? std::size_t{kKorean}
                                    : static_cast<std::size_t>(ui::Script::kCjk);
  return hanSlot_;
}

std::pair<std::string, long> TextRenderer::HanFace(std::string_view language) {
  const std::size_t kept = hanSlot_;
  const std::size_t slot = SetLanguage(language);
  hanSlot_ = kept;
  return {files_[slot], faces_[slot]};
}

// Which forms the line's Han characters take: Japanese with kana, Korean with hangul, else
// those of the interface language.
std::size_t TextRenderer::CjkSlot(const std::u32string& text) const {
  for (char32_t c : text) {
    if (In(c, 0x3040, 0x30FF)) return kJapanese;
    if (In(c, 0xAC00, 0xD7AF) || In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F)) return kKorean;
  }
  return hanSlot_;
}

// The runs cut where a character is missing from the run's font and another font has it.
std::vector<TextRenderer::Piece> TextRenderer::Pieces(const std::u32string& text,
                                                      const std::vector<ui::TextRun>& runs,
                                                      int pixels) {
  const std::size_t cjk = CjkSlot(text);
  std::vector<Piece> pieces;
  for (const ui::TextRun& run : runs) {
    const std::size_t own =
        run.script == ui::Script::kCjk ? cjk : static_cast<std::size_t>(run.script);
    TTF_Font* font = Font(own, pixels);
    for (std::size_t i = run.begin; i < run.end; ++i) {
      std::size_t slot = own;
      if (font != nullptr && TTF_GlyphIsProvided32(font, text[i]) == 0) {
        for (std::size_t other : {cjk, std::size_t{kSymbols}, std::size_t{kSigns}}) {
          TTF_Font* fallback = Font(other, pixels);
          if (fallback != nullptr && TTF_GlyphIsProvided32(fallback, text[i]) != 0) {
            slot = other;
            break;
          }
        }
      }
      if (!pieces.empty() && pieces.back().slot == slot && pieces.back().run.end == i &&
          pieces.back().run.level == run.level && pieces.back().run.script == run.script) {
        pieces.back().run.end = i + 1;
      } else {
        ui::TextRun part = run;
        part.begin = i;
        part.end = i + 1;
        pieces.push_back({part, slot});
      }
    }
  }
  return pieces;
}

SDL_Surface* TextRenderer::RenderPiece(const std::u32string& text, const Piece& piece, int pixels) {
  TTF_Font* font = Font(piece.slot, pixels);
  if (font == nullptr) return nullptr;
  const ui::TextRun& run = piece.run;
  TTF_SetFontScriptName(font, ui::ScriptTag(run.script));
  TTF_SetFontDirection(font, run.rightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  const std::string utf8 =
      ui::EncodeUtf8(std::u32string_view(text).substr(run.begin, run.end - run.begin));
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
  if (surface == nullptr) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  return rgba;
}

glm::vec2 TextRenderer::Measure(const std::string& text, int pixels) {
  const std::u32string chars = ui::DecodeUtf8(text);
  const std::vector<Piece> parts = Pieces(chars, ui::SplitRuns(chars, BidiLevels(chars)), pixels);
  glm::vec2 size(0.0f);
  for (const Piece& part : parts) {
    TTF_Font* font = Font(part.slot, pixels);
    if (font == nullptr) continue;
    TTF_SetFontScriptName(font, ui::ScriptTag(part.run.script));
    TTF_SetFontDirection(font, part.run.rightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    const std::string utf8 = ui::EncodeUtf8(
        std::u32string_view(chars).substr(part.run.begin, part.run.end - part.run.begin));
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) continue;
    size.x += static_cast<float>(w);
    size.y = std::max(size.y, static_cast<float>(h));
  }
  return size;
}

TextImage TextRenderer::Render(const std::string& text, int pixels) {
  const std::u32string chars = ui::DecodeUtf8(text);
  const std::vector<Piece> parts = Pieces(chars, ui::SplitRuns(chars, BidiLevels(chars)), pixels);
  std::vector<ui::TextRun> runs;
  for (const Piece& part : parts) runs.push_back(part.run);
  std::vector<SDL_Surface*> pieces;
  TextImage image;
  for (std::size_t index : ui::VisualOrder(runs)) {
    SDL_Surface* piece = RenderPiece(chars, parts[index], pixels);
    if (piece == nullptr) continue;
    pieces.push_back(piece);
    image.width += piece->w;
    image.height = std::max(image.height, piece->h);
  }
  image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
  int x = 0;
  for (SDL_Surface* piece : pieces) {
    const int top = (image.height - piece->h) / 2;
    for (int row = 0; row < piece->h; ++row) {
      const auto* source = static_cast<const unsigned char*>(piece->pixels) + row * piece->pitch;
      std::copy_n(source, piece->w * 4, image.rgba.data() + ((top + row) * image.width + x) * 4);
    }
    x += piece->w;
    SDL_FreeSurface(piece);
  }
  return image;
}

}  // namespace engine::sdl
