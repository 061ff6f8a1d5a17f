/*
 * Prepares text of mixed scripts and directions for shaping and drawing. UTF-8 is decoded to code
 * points, SplitRuns cuts these into stretches of one script and one level, and VisualOrder gives
 * the sequence in which to draw them. Run bounds therefore count code points, not bytes. The
 * functions share no state.
 */
#include "platform/ui/text_runs.h"

#include <algorithm>

namespace engine::ui {

namespace {

bool In(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

}  // namespace

Script ScriptOf(char32_t c) {
  if (In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, 0xC0, 0x24F) || In(c, 0x1E00, 0x1EFF)) {
    // The multiplication and division signs lie inside the accented letter range but are symbols,
    // so they must not start a Latin run.
    return c == 0xD7 || c == 0xF7 ? Script::kCommon : Script::kLatin;
  }
  if (In(c, 0x400, 0x52F)) return Script::kCyrillic;
  if (In(c, 0x600, 0x6FF) || In(c, 0x750, 0x77F) || In(c, 0xFB50, 0xFDFF) ||
      In(c, 0xFE70, 0xFEFF)) {
    // Arabic-Indic digits are numbers, not letters: they keep their order like 0-9.
    return In(c, 0x660, 0x669) || In(c, 0x6F0, 0x6F9) ? Script::kCommon : Script::kArabic;
  }
  if (In(c, 0x900, 0x97F)) return Script::kDevanagari;
  if (In(c, 0x3040, 0x30FF) || In(c, 0x3400, 0x9FFF) || In(c, 0xAC00, 0xD7AF) ||
      In(c, 0xFF01, 0xFF60)) {
    return Script::kCjk;
  }
  return Script::kCommon;
}

const char* ScriptTag(Script script) {
  switch (script) {
    case Script::kCyrillic: return "Cyrl";
    case Script::kArabic: return "Arab";
    case Script::kDevanagari: return "Deva";
    case Script::kCjk: return "Hani";
    case Script::kCommon:
    case Script::kLatin: break;
  }
  return "Latn";
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow and how many of its own bits count: E2 82 AC has
    // two more, the mask is 0x0F, and c goes 2, 0x82, 0x20AC.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra) && i + j < text.size(); ++j)
      c = (c << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3F);
    out.push_back(c);
    // j is the number of bytes really read, at least 1, so a sequence cut off by the end of the
    // text still ends the loop.
    i += j;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// The forward pass leaves kCommon only before the first strong character; the backward pass fills
// that stretch from the right. In "12 ab" the digits and the space become Latin, as does a text
// with no strong character.
std::vector<Script> ResolvedScripts(std::u32string_view text) {
  std::vector<Script> scripts(text.size());
  Script last = Script::kCommon;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Script own = ScriptOf(text[i]);
    if (own != Script::kCommon) last = own;
    scripts[i] = own == Script::kCommon ? last : own;
  }
  Script next = Script::kLatin;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (scripts[i] == Script::kCommon) scripts[i] = next;
    next = scripts[i];
  }
  return scripts;
}

}  // namespace

std::vector<TextRun> SplitRuns(std::u32string_view text, const std::vector<int>& levels) {
  const std::vector<Script> scripts = ResolvedScripts(text);
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Characters beyond the end of levels count as level 0, left to right.
    const int level = i < levels.size() ? levels[i] : 0;
    if (runs.empty() || runs.back().script != scripts[i] || runs.back().level != level) {
      runs.push_back({i, i + 1, scripts[i], level});
    } else {
      runs.back().end = i + 1;
    }
  }
  return runs;
}

std::vector<std::size_t> VisualOrder(const std::vector<TextRun>& runs) {
  std::vector<std::size_t> order(runs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // With no odd level lowestOdd stays huge, the loop below never runs, and the logical order
  // stands.
  int highest = 0, lowestOdd = 1 << 30;
  for (const TextRun& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
  }
  // Levels 1, 2, 2 start as 0, 1, 2; level 2 gives 0, 2, 1 and level 1 then 1, 2, 0, so the two
  // inner runs read forwards again.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && runs[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace engine::ui
