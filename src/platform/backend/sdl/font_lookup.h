#pragma once

#include <string>
#include <utility>

namespace engine::sdl {

// Where the text renderer's fonts are: the desktop asks fontconfig, the browser build has the
// files of its own page (platform/backend/web/font_lookup.cpp). Start before the first Find
// and end after the last.
void StartFontLookup();
void EndFontLookup();
// The font file for a pattern such as "Noto Sans Arabic:weight=bold", and the face in it (a
// collection holds several: the CJK one a face per language); "" when there is none.
std::pair<std::string, long> FindFont(const char* pattern);

}  // namespace engine::sdl
