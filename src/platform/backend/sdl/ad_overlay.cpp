// The ad stand-in's placeholder advertisements, drawn over the game as a real SDK would.
#include <fmt/format.h>

#include <cmath>

#include "platform/backend/sdl/game_window.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/core/runtime.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "platform/ui/layout.h"

namespace engine::sdl {

namespace {

const glm::vec4 kAdBack{0.93f, 0.93f, 0.90f, 1.0f};
const glm::vec4 kAdInk{0.25f, 0.25f, 0.30f, 1.0f};
const glm::vec4 kAdFrame{0.55f, 0.55f, 0.60f, 1.0f};

void Framed(GlRenderer& gl, glm::vec2 min, glm::vec2 max, float border) {
  gl.Rect(min, max, kAdFrame);
  gl.Rect(min + border, max - border, kAdBack);
}

// The native card sits where the game's placeholder object is, else at the top.
UiRect NativeRect(const LocalAdMediation::Screen& screen, glm::vec2 size) {
  if (const GameObject* host = screen.nativePlaceholder.get()) {
    const UiRect rect = ui::RectOf(*host, size);
    if (rect.size().x > 10.0f && rect.size().y > 10.0f && rect.size() != size) return rect;
  }
  return {{size.x * 0.08f, size.y * 0.70f}, {size.x * 0.92f, size.y * 0.86f}};
}

// The interstitial's close mark, in the top right corner.
UiRect CloseMark(glm::vec2 size) {
  const float unit = size.y / 100.0f;
  const glm::vec2 corner(size.x - 9.0f * unit, size.y - 9.0f * unit);
  return {corner, corner + 6.0f * unit};
}

}  // namespace

// A full-screen advertisement covers the game: it takes every finger that goes down, and a
// press on the interstitial's close mark closes it.
bool GameWindow::AdTouch(Runtime& runtime, glm::vec2 pixel) {
  LocalAdMediation* ads = runtime.app().services().adStandIn();
  if (ads == nullptr) return false;
  const LocalAdMediation::Screen& screen = ads->screen();
  if (screen.interstitial.empty() && screen.rewarded.empty()) return false;
  const glm::vec2 size(static_cast<float>(width_), static_cast<float>(height_));
  if (!screen.interstitial.empty() && CloseMark(size).Contains(pixel)) {
    RecordedEvent close;
    close.kind = RecordedEvent::Kind::kAdClose;
    runtime.recorder().Event(close);
    ads->CloseInterstitialNow();
  }
  return true;
}

void GameWindow::DrawAds(Runtime& runtime) {
  const LocalAdMediation* ads = runtime.app().services().adStandIn();
  if (ads == nullptr) return;
  const LocalAdMediation::Screen& screen = ads->screen();
  const glm::vec2 size(static_cast<float>(width_), static_cast<float>(height_));
  const float unit = size.y / 100.0f;
  renderer_->BeginOverlay(width_, height_);
  // The games-services provider's own screen covers the game's banner and native ad views.
  const LocalGamesServices* games = runtime.app().services().gamesStandIn();
  const bool covered = games != nullptr && games->screen().shown();
  if (!screen.banners.empty() && !covered) {
    Framed(*renderer_, {0, 0}, {size.x, 8.0f * unit}, 0.3f * unit);
    renderer_->Label("Advertisement - " + screen.banners.begin()->second, {0, 0},
                     {size.x, 8.0f * unit}, 2.6f * unit, kAdInk);
  }
  if (!screen.native.empty() && !covered) {
    const UiRect card = NativeRect(screen, size);
    Framed(*renderer_, card.min, card.max, 0.4f * unit);
    renderer_->Label("Sponsored: " + screen.native, card.min, card.max, 2.6f * unit, kAdInk);
  }
  if (!screen.interstitial.empty() || !screen.rewarded.empty()) {
    Framed(*renderer_, {0, 0}, size, unit);
    const glm::vec2 mid(0.0f, size.y * 0.45f), top(size.x, size.y * 0.55f);
    if (!screen.interstitial.empty()) {
      renderer_->Label("Advertisement", mid, top, 5.0f * unit, kAdInk);
      // Its close mark; left alone, the stand-in closes the advertisement on its own time.
      const UiRect mark = CloseMark(size);
      renderer_->Rect(mark.min, mark.max, kAdInk);
      renderer_->Label("X", mark.min, mark.max, 4.0f * unit, kAdBack);
    } else {
      const double left = std::max(0.0, screen.rewardedEnds - runtime.time().realtime());
      renderer_->Label("Rewarded video", mid, top, 5.0f * unit, kAdInk);
      renderer_->Label(fmt::format("reward in {}", static_cast<int>(std::ceil(left))),
                       {0.0f, size.y * 0.35f}, {size.x, size.y * 0.45f}, 4.0f * unit, kAdInk);
    }
  }
}

}  // namespace engine::sdl
