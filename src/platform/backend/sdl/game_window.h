#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/backend/sdl/device_input.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/window.h"
#include "platform/render/render_scale.h"
#include "platform/ui/layout.h"

namespace engine {
class Runtime;
class LocalAdMediation;
}  // namespace engine

namespace engine::sdl {

class GlRenderer;
class TextRenderer;
class MixerAudio;
class DesktopNotifier;

// The game's window: an SDL window with an OpenGL 3.3 core context, its renderer, device
// input and sound. Open it before the runtime and close it after, so that the audio backend
// outlives every source.
class GameWindow {
 public:
  // A portrait window of the requested size, or the largest of its shape that fits the
  // screen. Null, with the reason, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<GameWindow> Open(int width, int height, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Gives the runtime the window's screen size, sound and address handler. Call it before the
  // first scene loads, so that the music a scene starts on creation is heard.
  void Attach(Runtime& runtime);
  // Plays until the application quits, the seconds limit or the end of the script (when
  // given). Returns the end reason, as the script driver does.
  std::string Play(Runtime& runtime, ScriptDriverOptions options,
                   const std::vector<ScriptCommand>* script);
  // The world's render scale from kMin to 1 for the whole launch; 0 (the default) follows the
  // frames' cost (RenderScaleControl).
  void FixRenderScale(float scale);
  // The replay screen: the recording's run, from its first frame, at 1x, 2x or 4x under a bar
  // showing where it is, until the player goes back to the menu ("menu") or closes the
  // window ("quit"). What came before the run in the launch plays unseen. The player's input
  // reaches nothing of the game, and no advertisement is drawn.
  std::string Watch(Runtime& runtime, ScriptDriverOptions options, const Recording& recording);
  // See Window::ShowMessage; needs no runtime.
  void ShowMessage(const Window::Message& message);

 private:
  GameWindow() = default;
  void AttachNotifications(Runtime& runtime);
  void PumpEvents(Runtime& runtime);
  void Draw(Runtime& runtime);
  void DrawAds(Runtime& runtime);
  bool AdTouch(Runtime& runtime, glm::vec2 pixel);
  void Present(Runtime& runtime);
  void Capture(Runtime& runtime, const std::string& path);
  std::string CaptureScaled(Runtime& runtime, const std::filesystem::path& path, float scale);
  static std::string WriteFrame(const std::filesystem::path& path, int width, int height);
  void UpdateSize(Runtime& runtime);
  void ToggleFullScreen(Runtime& runtime);
  std::string PlayFree(Runtime& runtime, const ScriptDriverOptions& options);
  void ReportFrameTimes();
  void ReportSlowFrames();
  void Pace();
  void MeasureFloorFrames();
#ifdef __EMSCRIPTEN__
  void ReportAnimationFrames();
  double lastAnimationFrame_ = 0.0;      // the browser's time stamp of the last one, milliseconds
  double lastInterval_ = 0.0;            // from the one before it
  std::vector<float> runningIntervals_;  // milliseconds between them, in a run
  std::vector<float> floorIntervals_;    // and in the clear-and-swap frames
#endif

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<DeviceInput> input_;
  std::unique_ptr<DesktopNotifier> notifier_;  // null without a session bus
  int width_ = 0;                              // drawable pixels
  int height_ = 0;
  bool fullScreen_ = false;           // F11: a borderless window over the whole display
  SDL_Rect windowed_{};               // where the window was before full screen
  std::vector<float> frameTimes_;     // milliseconds, whole frames
  std::vector<float> runningTimes_;   // the same, of the frames drawn in a run, path moving
  std::vector<float> triangles_;      // triangles drawn in each running frame
  std::vector<float> runningScales_;  // the world's render scale in each running frame
  std::vector<float> floorTimes_;     // milliseconds: clear and swap only
  // A running frame over the display's frame period: where its time went and what one-off
  // work the renderer did in it.
  struct SlowFrame {
    int frame = 0;  // of the launch
    float ms = 0, game = 0, draw = 0, finish = 0, swap = 0;
    float scale = 1.0f;
    bool scaleChanged = false;  // the world's render scale changed for this frame
    std::size_t triangles = 0;
    GlRenderer::FrameWork work;
  };
  std::vector<SlowFrame> slowFrames_;
  // The running frames' time in each part (game, draw, finish, swap), summed.
  std::array<double, 4> runningParts_{};
  float lastScale_ = 1.0f;
  RenderScaleControl scaleControl_{1000.0 / 60.0};
  std::function<bool()> running_;  // whether a run is on (ScriptDriverOptions::running)
  double refreshRate_ = 60.0;      // the display's frames a second (60 when it does not say)
  std::uint64_t nextFrameAt_ = 0;  // performance counter at which the next frame may begin
  std::uint64_t frameStart_ = 0;
  bool attached_ = false;
  bool watching_ = false;  // a replay plays: device input goes to no game control
  // The replay screen's bar, in screen pixels (origin bottom left).
  struct WatchBar {
    UiRect whole, track, menu;
    UiRect speeds[3];
  };
  WatchBar WatchBarAt() const;
  void DrawWatchBar(double done);
  void WatchPress(glm::vec2 windowPixel, glm::vec2 window);
  int watchSpeed_ = 1;
  bool watchBack_ = false;
  bool watchScreen_ = false;   // the bar is up and hears the mouse
  bool watchCapture_ = false;  // the secondary button asked for the frame as a picture
  int watchCaptures_ = 0;
  void PresentWatched(double done);
};

}  // namespace engine::sdl
