// The window's message screen: a start that cannot go on (the data folder in use by another
// game) says so in the game's own window, with the game's own text, before the game ends.
#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/game_window.h"
#include "platform/backend/sdl/gl_api.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/ui/layout.h"

namespace engine::sdl {

namespace {

const glm::vec4 kSky{0.36f, 0.62f, 0.85f, 1.0f};
const glm::vec4 kCard{0.08f, 0.10f, 0.16f, 0.94f};
const glm::vec4 kButton{0.98f, 0.78f, 0.22f, 1.0f};
const glm::vec4 kInk{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kQuietInk{0.78f, 0.82f, 0.90f, 1.0f};
const glm::vec4 kDarkInk{0.10f, 0.10f, 0.14f, 1.0f};

// Where the screen's parts go, in screen pixels (origin bottom left), laid out on the game's
// 1080x1920 reference and scaled to fit the window.
struct MessageLayout {
  UiRect card, words, detail, button;
  float scale = 1.0f;
};

// At 1080x1920 the scale is 1 and the card spans y 540 to 1380, with the button at 600 to 740, the
// detail at 810 to 950 and the words at 980 to 1330, so none overlap.
MessageLayout LayOut(glm::vec2 size) {
  MessageLayout layout;
  // The smaller ratio wins so that the card fits both ways: a 1920x1080 window gives min(1.78,
  // 0.5625) = 0.5625.
  layout.scale = std::min(size.x / 1080.0f, size.y / 1920.0f);
  const float s = layout.scale;
  const glm::vec2 centre = size * 0.5f;
  const glm::vec2 half(470.0f * s, 420.0f * s);
  layout.card = {centre - half, centre + half};
  const float left = layout.card.min.x + 60.0f * s, right = layout.card.max.x - 60.0f * s;
  layout.words = {{left, centre.y + 20.0f * s}, {right, layout.card.max.y - 50.0f * s}};
  layout.detail = {{left, centre.y - 150.0f * s}, {right, centre.y - 10.0f * s}};
  layout.button = {{centre.x - 200.0f * s, layout.card.min.y + 60.0f * s},
                   {centre.x + 200.0f * s, layout.card.min.y + 200.0f * s}};
  return layout;
}

}  // namespace

// Blocks in its own loop of polling, drawing and swapping until the button, a closing key, a quit
// or the time limit ends it. A pass that sets done still draws its frame before the loop stops.
void GameWindow::ShowMessage(const Window::Message& message) {
  text_->SetLanguage(message.language);
  // Negative seconds count as 0, and then the loop never runs and nothing is drawn.
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, message.seconds) * 1000);
  bool done = false;
  while (!done && SDL_GetTicks64() < end) {
    frameStart_ = SDL_GetPerformanceCounter();
    // Read afresh each pass, so a resized window is laid out anew before its clicks are tested.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    const glm::vec2 size(static_cast<float>(std::max(1, width_)),
                         static_cast<float>(std::max(1, height_)));
    const MessageLayout layout = LayOut(size);
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    // Mouse events come in window units, which can differ from drawable pixels on high-density
    // displays: 400 units over 800 pixels gives 2. The floor of 1 avoids dividing by zero.
    const glm::vec2 toPixels = size / glm::max(glm::vec2(windowW, windowH), glm::vec2(1.0f));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: done = true; break;
        case SDL_KEYDOWN:
          switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_ESCAPE:
            case SDLK_SPACE:
            case SDLK_AC_BACK: done = true; break;
            default: break;
          }
          break;
        case SDL_MOUSEBUTTONUP: {
          // SDL counts y from the top and the layout from the bottom, hence the flip.
          const glm::vec2 pixel(static_cast<float>(event.button.x) * toPixels.x,
                                size.y - static_cast<float>(event.button.y) * toPixels.y);
          if (layout.button.Contains(pixel)) done = true;
          break;
        }
        case SDL_FINGERUP: {
          // Finger positions are fractions of the window, so they scale by size and not by
          // toPixels.
          const glm::vec2 pixel(event.tfinger.x * size.x, size.y - event.tfinger.y * size.y);
          if (layout.button.Contains(pixel)) done = true;
          break;
        }
        default: break;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(kSky.r, kSky.g, kSky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float s = layout.scale;
    // Comes before the Rects and Labels, which draw with the overlay state it sets up. Later ones
    // lie over earlier ones, so each text follows its panel.
    renderer_->BeginOverlay(width_, height_);
    renderer_->Rect(layout.card.min, layout.card.max, kCard);
    renderer_->Label(message.words, layout.words.min, layout.words.max, 56.0f * s, kInk);
    renderer_->Label(message.detail, layout.detail.min, layout.detail.max, 42.0f * s, kQuietInk);
    renderer_->Rect(layout.button.min, layout.button.max, kButton);
    renderer_->Label(message.button, layout.button.min, layout.button.max, 60.0f * s, kDarkInk);
    SDL_GL_SwapWindow(window_);
    Pace();
  }
}

}  // namespace engine::sdl
