/*
 * Holds a counted reference to SDL's video subsystem around one blocking error box; a failed start
 * or box returns false.
 */
#include "platform/backend/sdl/message_box.h"

#include <SDL.h>

namespace engine::sdl {

bool ShowStartFailure(const std::string& title, const std::string& text) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool shown =
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

}  // namespace engine::sdl
