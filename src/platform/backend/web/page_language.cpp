/*
 * Passes a changed language to the page through its optional Module.meadowLanguage hook, skipping
 * repeats of the last one.
 */
#include "platform/backend/web/page_language.h"

#include <emscripten.h>

namespace engine::web {

void TellPageLanguage(const std::string& language) {
  static std::string told;
  if (language == told) return;
  told = language;
  EM_ASM(
      {
        if (Module.meadowLanguage) Module.meadowLanguage(UTF8ToString($0));
      },
      language.c_str());
}

}  // namespace engine::web
