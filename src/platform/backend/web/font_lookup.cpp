// The browser build's fonts: the files scripts/web.sh puts in the page's /fonts, chosen as
// fontconfig chooses them on the desktop (the family, and the bold face where one is asked).
#include <string_view>

#include "platform/backend/sdl/font_lookup.h"

namespace engine::sdl {

namespace {

struct FontFile {
  std::string_view family;
  std::string_view regular;
  std::string_view bold;
};

// The CJK faces are cut down to the characters the game's texts use, each a file of its own
// (scripts/web.sh).
constexpr FontFile kFiles[] = {
    {"Noto Sans CJK SC", "/fonts/NotoSansCJKsc-Bold.otf", "/fonts/NotoSansCJKsc-Bold.otf"},
    {"Noto Sans CJK JP", "/fonts/NotoSansCJKjp-Bold.otf", "/fonts/NotoSansCJKjp-Bold.otf"},
    {"Noto Sans CJK KR", "/fonts/NotoSansCJKkr-Bold.otf", "/fonts/NotoSansCJKkr-Bold.otf"},
    {"Noto Sans Arabic", "/fonts/NotoSansArabic-Regular.ttf", "/fonts/NotoSansArabic-Bold.ttf"},
    {"Noto Sans Devanagari", "/fonts/NotoSansDevanagari-Regular.ttf",
     "/fonts/NotoSansDevanagari-Bold.ttf"},
    {"Noto Sans Symbols2", "/fonts/NotoSansSymbols2-Regular.ttf",
     "/fonts/NotoSansSymbols2-Regular.ttf"},
    {"DejaVu Sans", "/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"},
    {"Noto Sans", "/fonts/NotoSans-Regular.ttf", "/fonts/NotoSans-Bold.ttf"},
};

}  // namespace

void StartFontLookup() {}

void EndFontLookup() {}

// The longest family that starts the pattern wins ("Noto Sans Arabic" before "Noto Sans").
std::pair<std::string, long> FindFont(const char* pattern) {
  const std::string_view asked(pattern);
  const bool bold = asked.find("weight=bold") != std::string_view::npos;
  for (const FontFile& file : kFiles) {
    if (asked.rfind(file.family, 0) == 0) return {std::string(bold ? file.bold : file.regular), 0};
  }
  return {"", 0};
}

}  // namespace engine::sdl
