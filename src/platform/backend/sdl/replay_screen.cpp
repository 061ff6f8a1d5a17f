// The window's replay screen: a recorded run played again under a bar that shows where it is,
// with the speed (1x, 2x, 4x) and the way back to the menu.
#include <fmt/format.h>

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/mixer_audio.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"

namespace engine::sdl {

namespace {

const glm::vec4 kBarBack{0.08f, 0.10f, 0.16f, 0.88f};
const glm::vec4 kBarTrack{0.30f, 0.33f, 0.40f, 1.0f};
const glm::vec4 kBarFill{0.98f, 0.78f, 0.22f, 1.0f};
const glm::vec4 kKey{0.22f, 0.45f, 0.85f, 1.0f};
const glm::vec4 kKeyChosen{0.98f, 0.78f, 0.22f, 1.0f};
const glm::vec4 kInk{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDarkInk{0.10f, 0.10f, 0.14f, 1.0f};
const glm::vec4 kMenu{0.85f, 0.28f, 0.25f, 1.0f};
constexpr int kSpeeds[] = {1, 2, 4};

}  // namespace

// The bar across the bottom: the track, the speeds on its left, the menu on its right.
GameWindow::WatchBar GameWindow::WatchBarAt() const {
  const glm::vec2 size(static_cast<float>(width_), static_cast<float>(height_));
  const float unit = size.y / 100.0f;
  WatchBar bar;
  bar.whole = {{0.0f, 0.0f}, {size.x, 14.0f * unit}};
  bar.track = {{size.x * 0.05f, 10.0f * unit}, {size.x * 0.95f, 11.6f * unit}};
  const float key = std::min(size.x * 0.13f, 9.0f * unit);
  for (int i = 0; i < 3; ++i) {
    const float x = size.x * 0.05f + static_cast<float>(i) * (key + unit);
    bar.speeds[i] = {{x, 1.5f * unit}, {x + key, 1.5f * unit + 6.5f * unit}};
  }
  bar.menu = {{bar.speeds[2].max.x + 2.0f * unit, 1.5f * unit}, {size.x * 0.95f, 8.0f * unit}};
  return bar;
}

void GameWindow::DrawWatchBar(double done) {
  const WatchBar bar = WatchBarAt();
  const float unit = static_cast<float>(height_) / 100.0f;
  renderer_->BeginOverlay(width_, height_);
  renderer_->Rect(bar.whole.min, bar.whole.max, kBarBack);
  renderer_->Rect(bar.track.min, bar.track.max, kBarTrack);
  const float fill = static_cast<float>(std::clamp(done, 0.0, 1.0));
  renderer_->Rect(bar.track.min,
                  {bar.track.min.x + (bar.track.max.x - bar.track.min.x) * fill, bar.track.max.y},
                  kBarFill);
  for (int i = 0; i < 3; ++i) {
    const bool chosen = kSpeeds[i] == watchSpeed_;
    renderer_->Rect(bar.speeds[i].min, bar.speeds[i].max, chosen ? kKeyChosen : kKey);
    renderer_->Label(fmt::format("{}x", kSpeeds[i]), bar.speeds[i].min, bar.speeds[i].max,
                     3.2f * unit, chosen ? kDarkInk : kInk);
  }
  renderer_->Rect(bar.menu.min, bar.menu.max, kMenu);
  renderer_->Label(Words("Back to the menu"), bar.menu.min, bar.menu.max, 2.8f * unit, kInk);
}

// The bar over the drawn frame, then the swap; the secondary mouse button keeps the frame as
// replay-N.png in the current folder, as the game's own screenshots are a developer's.
void GameWindow::PresentWatched(double done) {
  DrawWatchBar(done);
  if (watchCapture_) {
    watchCapture_ = false;
    const std::string path = fmt::format("replay-{}.png", ++watchCaptures_);
    if (std::string why = WriteFrame(path, width_, height_); !why.empty())
      Log::Error(fmt::format("replay screen: {} cannot be written: {}", path, why));
  }
  SDL_GL_SwapWindow(window_);
  Pace();
}

// A press on the bar: a speed, or the menu. Pixels from the window's top left.
void GameWindow::WatchPress(glm::vec2 windowPixel, glm::vec2 window) {
  const glm::vec2 size(static_cast<float>(width_), static_cast<float>(height_));
  const glm::vec2 scale = size / glm::max(window, glm::vec2(1.0f));
  const glm::vec2 pixel(windowPixel.x * scale.x, size.y - windowPixel.y * scale.y);
  const WatchBar bar = WatchBarAt();
  for (int i = 0; i < 3; ++i)
    if (bar.speeds[i].Contains(pixel)) watchSpeed_ = kSpeeds[i];
  if (bar.menu.Contains(pixel)) watchBack_ = true;
}

// The launch before the run plays unseen and unheard; the run is drawn at the chosen speed
// with the bar over it, and its last frame stays until the player goes back to the menu (or
// closes the window: "quit").
std::string GameWindow::Watch(Runtime& runtime, ScriptDriverOptions options,
                              const Recording& recording) {
  if (!attached_) Attach(runtime);
  watching_ = watchScreen_ = true;
  watchBack_ = false;
  watchSpeed_ = 1;
  const long long first = std::max(1LL, recording.run.startFrame);
  const long long last = std::max(first, recording.run.endFrame);
  long long frame = 0;
  runtime.audio().SetBackend(nullptr);
  options.beforeFrame = [&] { PumpEvents(runtime); };
  options.render = [&] {
    ++frame;
    if (frame == first && audio_->ready()) runtime.audio().SetBackend(audio_.get());
    if (frame < first || (frame % watchSpeed_ != 0 && frame < last)) return;
    Draw(runtime);
    PresentWatched(static_cast<double>(frame - first) / static_cast<double>(last - first + 1));
  };
  options.stop = [&] { return watchBack_; };
  ScriptDriver driver(runtime, options);
  std::string reason = driver.Replay(recording);
  while (!watchBack_ && !runtime.app().quitRequested()) {
    PumpEvents(runtime);
    Draw(runtime);
    PresentWatched(1.0);
  }
  watching_ = watchScreen_ = false;
  return runtime.app().quitRequested() && !watchBack_ ? "quit" : "menu";
}

}  // namespace engine::sdl
