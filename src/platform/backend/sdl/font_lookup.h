#pragma once

#include <string>

namespace engine::sdl {

// Where the text renderer's fonts are: the desktop asks fontconfig, the browser build has the
// files of its own page (platform/backend/web/font_lookup.cpp). Start before the first Find
// and end after the last.
void StartFontLookup();
void EndFontLookup();
// The font file for a pattern such as "Noto Sans Arabic:weight=bold"; "" when there is none.
std::string FindFont(const char* pattern);

}  // namespace engine::sdl
