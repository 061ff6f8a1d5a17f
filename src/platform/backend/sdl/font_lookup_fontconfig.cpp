/*
 * Finds font files by asking fontconfig's current configuration for the best match to a pattern.
 */
#include <fontconfig/fontconfig.h>

#include "platform/backend/sdl/font_lookup.h"

namespace engine::sdl {

void StartFontLookup() { FcInit(); }

void EndFontLookup() { FcFini(); }

// The font file fontconfig picks for the pattern, and the face in it.
std::pair<std::string, long> FindFont(const char* pattern) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  std::string file;
  int face = 0;
  FcChar8* path = nullptr;
  // The path points into match, so it is copied into file before match is destroyed. Without a
  // match or a file name the result stays "" with face 0.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &face) != FcResultMatch) face = 0;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(query);
  return {file, face};
}

}  // namespace engine::sdl
