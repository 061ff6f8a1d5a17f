#include <fontconfig/fontconfig.h>

#include "platform/backend/sdl/font_lookup.h"

namespace engine::sdl {

void StartFontLookup() { FcInit(); }

void EndFontLookup() { FcFini(); }

// The font file fontconfig picks for the pattern.
std::string FindFont(const char* pattern) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(query);
  return file;
}

}  // namespace engine::sdl
