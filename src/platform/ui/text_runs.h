#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// The writing systems the interface has fonts for; kCommon is spaces, digits and punctuation,
// which take the script of the text around them.
enum class Script { kCommon, kLatin, kCyrillic, kArabic, kDevanagari, kCjk };

Script ScriptOf(char32_t c);
// The four-letter script tag text shaping wants.
const char* ScriptTag(Script script);

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// A stretch of logical text in one script at one bidi embedding level (odd: right to left).
struct TextRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  Script script = Script::kLatin;
  int level = 0;
  bool rightToLeft() const { return level % 2 == 1; }
};

// Splits text into runs, given each character's embedding level (from the bidi algorithm).
// A common character takes the script of the nearest strong one before it, else after it.
std::vector<TextRun> SplitRuns(std::u32string_view text, const std::vector<int>& levels);

// The runs' left-to-right drawing order: from the highest level down, every stretch of runs
// at that level or above is reversed.
std::vector<std::size_t> VisualOrder(const std::vector<TextRun>& runs);

}  // namespace engine::ui
