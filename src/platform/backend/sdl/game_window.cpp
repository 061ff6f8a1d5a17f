#include "platform/backend/sdl/game_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <new>
#include <thread>

#include "platform/backend/sdl/desktop_notifier.h"
#include "platform/backend/sdl/desktop_settings.h"
#include "platform/backend/sdl/gl_api.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/mixer_audio.h"
#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/render/png.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/services.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/animation_frame.h"
#include "platform/backend/web/device_motion.h"
#include "platform/backend/web/page_language.h"
#endif

namespace engine::sdl {

namespace {

// The requested size when it fits the screen's usable area, else the largest of its shape.
void FitToScreen(int& width, int& height) {
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const double scale = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
  width = std::max(90, static_cast<int>(width * scale));
  height = std::max(160, static_cast<int>(height * scale));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(int width, int height, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL falls back to drivers that show nothing when no display is reachable.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_Quit();
    error = "no display";
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  // The swap only hands the frame over; the loop waits for the browser's next animation frame
  // in Pace (SDL would give the browser a turn at every swap, however far behind its drawing).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  FitToScreen(width, height);
  std::unique_ptr<GameWindow> window(new GameWindow());
  window->window_ =
      SDL_CreateWindow("Meadow Dash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window->window_ == nullptr) return error = SDL_GetError(), nullptr;
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr)
    return error = fmt::format("no OpenGL 3.3 core context: {}", SDL_GetError()), nullptr;
  SDL_GL_SetSwapInterval(1);
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window->window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    window->refreshRate_ = mode.refresh_rate;
  window->scaleControl_ = RenderScaleControl(1000.0 / window->refreshRate_);
  window->text_ = std::make_unique<TextRenderer>();
  window->renderer_ = std::make_unique<GlRenderer>(*window->text_);
  window->audio_ = std::make_unique<MixerAudio>();
  window->input_ = std::make_unique<DeviceInput>();
  return window;
}

GameWindow::~GameWindow() {
  notifier_.reset();
  input_.reset();
  audio_.reset();
  renderer_.reset();
  text_.reset();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void GameWindow::UpdateSize(Runtime& runtime) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  runtime.app().SetScreenSize(std::max(1, width_), std::max(1, height_));
}

// Full screen is the window itself made borderless over the display: a full-screen request
// that no window manager carries out would leave the window at its size while the game drew
// for the whole display, cut off. Both ways the game draws at the size the window really has.
void GameWindow::ToggleFullScreen(Runtime& runtime) {
  if (fullScreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  }
  fullScreen_ = !fullScreen_;
  UpdateSize(runtime);
}

void GameWindow::Attach(Runtime& runtime) {
  attached_ = true;
  runtime.app().SetRenderScale(scaleControl_.scale());
  runtime.app().SetDrawn(true);
  runtime.app().SetCaptureHandler([this, &runtime](const std::filesystem::path& path, float scale) {
    return CaptureScaled(runtime, path, scale);
  });
  UpdateSize(runtime);
  if (audio_->ready()) runtime.audio().SetBackend(audio_.get());
  runtime.app().SetUrlHandler([](const std::string& address) { SDL_OpenURL(address.c_str()); });
  input_->SetOverlay([this, &runtime](glm::vec2 pixel) { return AdTouch(runtime, pixel); });
  AttachNotifications(runtime);
  const DesktopMotion motion = ReadDesktopMotion();
  runtime.app().SetDesktopReducedMotion(motion.reduced);
  Log::Info(fmt::format("desktop: reduced motion {} ({})",
                        !motion.reduced   ? "not said"
                        : *motion.reduced ? "preferred"
                                          : "not preferred",
                        motion.source));
}

// Reminders that fall due while the game runs are shown on the desktop, when it has a
// notification service; without a session bus they are only kept, as headless.
void GameWindow::AttachNotifications(Runtime& runtime) {
  LocalNotifications* notifications = runtime.app().services().notificationsStandIn();
  if (notifications == nullptr) return;
  notifier_ = DesktopNotifier::Connect();
  if (!notifier_) return;
  notifications->SetPresenter(
      [this](const Notification& notification) { notifier_->Show(notification); });
}

void GameWindow::PumpEvents(Runtime& runtime) {
  frameStart_ = SDL_GetPerformanceCounter();
  input_->BeginFrame(runtime);
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) runtime.app().Quit();
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      UpdateSize(runtime);
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
      ToggleFullScreen(runtime);
    const glm::vec2 window(static_cast<float>(windowW), static_cast<float>(windowH));
    if (!watching_) input_->Handle(event, runtime, window);
    if (watchScreen_ && event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT)
      WatchPress({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, window);
    if (watchScreen_ && event.type == SDL_KEYDOWN &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE))
      watchBack_ = true;
    if (watchScreen_ && event.type == SDL_MOUSEBUTTONDOWN &&
        event.button.button == SDL_BUTTON_RIGHT)
      watchCapture_ = true;
  }
#ifdef __EMSCRIPTEN__
  web::ApplyDeviceMotion(runtime);
#endif
  input_->EndFrame(runtime);
  if (notifier_) notifier_->Pump();
  // The game asks for the screen to stay awake during play, as a phone's would.
  const bool awake = runtime.app().screenNeverSleeps();
  if (awake != (SDL_IsScreenSaverEnabled() == SDL_FALSE))
    awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void GameWindow::Draw(Runtime& runtime) {
  if (Scene* scene = runtime.scene()) renderer_->Draw(*scene, width_, height_);
  if (!watching_) DrawAds(runtime);
#ifdef __EMSCRIPTEN__
  // The language this frame shows, once the frame's update has chosen it.
  web::TellPageLanguage(LocalizationPackage().currentLanguage());
#endif
}

namespace {

double MsSince(std::uint64_t start) {
  return 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// The render scale follows the frame's work up to the finished drawing, without the swap: where
// vsync holds the swap, it would count the wait for the display as cost.
void GameWindow::Present(Runtime& runtime) {
  const double game = MsSince(frameStart_);
  Draw(runtime);
  const double drawn = MsSince(frameStart_);
  glFinish();
  const double work = MsSince(frameStart_);
  SDL_GL_SwapWindow(window_);
  const double ms = MsSince(frameStart_);
  frameTimes_.push_back(static_cast<float>(ms));
  const bool running = running_ && running_();
  if (running) {
    runningTimes_.push_back(static_cast<float>(ms));
    triangles_.push_back(static_cast<float>(renderer_->triangles()));
    runningScales_.push_back(scaleControl_.scale());
    const std::array<double, 4> parts = {game, drawn - game, work - drawn, ms - work};
    for (std::size_t i = 0; i < parts.size(); ++i) runningParts_[i] += parts[i];
    if (ms > 1000.0 / refreshRate_) {
      slowFrames_.push_back({static_cast<int>(frameTimes_.size()), static_cast<float>(ms),
                             static_cast<float>(parts[0]), static_cast<float>(parts[1]),
                             static_cast<float>(parts[2]), static_cast<float>(parts[3]),
                             scaleControl_.scale(), scaleControl_.scale() != lastScale_,
                             renderer_->triangles(), renderer_->work()});
    }
  }
  lastScale_ = scaleControl_.scale();
  const float scale = scaleControl_.Update(work);
  renderer_->SetWorldScale(scale);
  runtime.app().SetRenderScale(scale);
  Pace();
#ifdef __EMSCRIPTEN__
  if (running && lastInterval_ > 0.0)
    runningIntervals_.push_back(static_cast<float>(lastInterval_));
#endif
}

void GameWindow::FixRenderScale(float scale) {
  scaleControl_ = RenderScaleControl(1000.0 / refreshRate_, scale);
  renderer_->SetWorldScale(scaleControl_.scale());
}

// Where vsync does not hold the swap (software GL, a virtual display, some drivers), frames
// would follow each other as fast as the machine allows; the loop waits for the display's next
// frame instead. Where vsync holds it the wait is nil. A frame that came late starts the count
// again rather than hurrying the next ones.
void GameWindow::Pace() {
#ifdef __EMSCRIPTEN__
  // The browser paces the page: the next frame begins at its next animation frame.
  const double at = web::WaitForAnimationFrame();
  lastInterval_ = lastAnimationFrame_ > 0.0 ? at - lastAnimationFrame_ : 0.0;
  lastAnimationFrame_ = at;
#else
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto period = static_cast<std::uint64_t>(frequency / refreshRate_);
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (nextFrameAt_ == 0 || now >= nextFrameAt_ + period) {
    nextFrameAt_ = now + period;
    return;
  }
  if (now < nextFrameAt_) {
    const double seconds = static_cast<double>(nextFrameAt_ - now) / frequency;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  nextFrameAt_ += period;
#endif
}

// The floor under the game's frame time at this size on this machine, on the same display and
// cores: frames of the same window that only clear and swap.
void GameWindow::MeasureFloorFrames() {
  constexpr int kFloorFrames = 120;
  if (frameTimes_.empty()) return;
  for (int i = 0; i < kFloorFrames; ++i) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    const double ms = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    floorTimes_.push_back(static_cast<float>(ms));
    Pace();
#ifdef __EMSCRIPTEN__
    if (i > 0) floorIntervals_.push_back(static_cast<float>(lastInterval_));
#endif
  }
}

// The frame is drawn again, as it stands, into the back buffer and read back.
void GameWindow::Capture(Runtime& runtime, const std::string& path) {
  Draw(runtime);
  if (std::string why = WriteFrame(path, width_, height_); !why.empty()) {
    Log::Error(fmt::format("capture {}: {}", path, why));
    return;
  }
  runtime.trace().Emit("screenshot", {{"path", path}});
}

// What is drawn, read back and written as a PNG file: "" or why it could not be.
std::string GameWindow::WriteFrame(const std::filesystem::path& path, int width, int height) {
  glFinish();
  PngPixels pixels{width, height, 3, {}};
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    pixels.data.resize(count * 4);
  } catch (const std::bad_alloc&) {
    return fmt::format("no memory for {}x{} pixels", width, height);
  }
  // Read as RGBA, the one form every GL reads back (OpenGL ES gives GL_RGB reads as black),
  // and packed to RGB in place.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data.data());
  for (std::size_t i = 0; i < count; ++i) {
    pixels.data[i * 3] = pixels.data[i * 4];
    pixels.data[i * 3 + 1] = pixels.data[i * 4 + 1];
    pixels.data[i * 3 + 2] = pixels.data[i * 4 + 2];
  }
  pixels.data.resize(count * 3);
  return WritePng(path, pixels, true);
}

namespace {

// A developer capture draws into a frame buffer of its own and reads it back whole: about
// 11 bytes a pixel (colour, depth, the copy read back), 270 MB at this many pixels.
constexpr double kMaxCapturePixels = 24e6;

// The largest scale up to the one asked for that the GL and the pixel budget allow.
float CaptureScale(float asked, int width, int height) {
  GLint renderbuffer = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  const double side = std::min({renderbuffer, viewport[0], viewport[1]});
  const double area = static_cast<double>(width) * height;
  const double fit = std::min({static_cast<double>(asked), side / width, side / height,
                               std::sqrt(kMaxCapturePixels / area)});
  return static_cast<float>(std::max(1.0, fit));
}

}  // namespace

// The frame drawn again at a larger size, into a frame buffer that exists only meanwhile.
std::string GameWindow::CaptureScaled(Runtime& runtime, const std::filesystem::path& path,
                                      float scale) {
  const float fit = CaptureScale(scale, width_, height_);
  const int width = static_cast<int>(std::lround(width_ * fit));
  const int height = static_cast<int>(std::lround(height_ * fit));
  if (fit < scale)
    Log::Info(
        fmt::format("screenshot at {:.2f} times the screen ({}x{}): the most this GL and "
                    "memory allow, not {:g}",
                    fit, width, height, scale));
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint frame = 0;
  GLuint buffers[2] = {0, 0};
  glGenFramebuffers(1, &frame);
  glGenRenderbuffers(2, buffers);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  std::string why;
  if (glGetError() != GL_NO_ERROR ||
      glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why = fmt::format("no frame buffer of {}x{}", width, height);
  } else {
    const int shownWidth = width_, shownHeight = height_;
    width_ = width;
    height_ = height;
    Draw(runtime);
    width_ = shownWidth;
    height_ = shownHeight;
    why = WriteFrame(path, width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(2, buffers);
  glDeleteFramebuffers(1, &frame);
  glViewport(0, 0, width_, height_);
  return why;
}

std::string GameWindow::PlayFree(Runtime& runtime, const ScriptDriverOptions& options) {
  constexpr double kTimeStep = 1.0 / 240.0;
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  std::uint64_t last = SDL_GetPerformanceCounter();
  double unspent = 0.0;  // real time not yet given to the game (below 0: given ahead)
  double steps = 0.0;    // of the last frame
  while (!runtime.app().quitRequested()) {
    if (options.seconds >= 0.0 && runtime.time().realtime() >= options.seconds) return "seconds";
    runtime.input().BeginFrame();
    PumpEvents(runtime);
    if (options.autoplayOn && options.autoplay) options.autoplay();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    unspent += static_cast<double>(now - last) / static_cast<double>(frequency);
    last = now;
    // Whole steps of real time, the rest carried to the next frame: the game keeps within a
    // step of the clock, and a frame takes as many steps as the one before while it can, so
    // the launch's recording of frame times stays a few bytes a minute.
    const double left = unspent - static_cast<double>(steps) * kTimeStep;
    if (left < -kTimeStep || left >= kTimeStep)
      steps = std::max(0.0, std::floor(unspent / kTimeStep));
    const double dt = steps * kTimeStep;
    unspent -= dt;
    runtime.Frame(dt, [&] { Present(runtime); });
  }
  return "quit";
}

std::string GameWindow::Play(Runtime& runtime, ScriptDriverOptions options,
                             const std::vector<ScriptCommand>* script) {
  if (!attached_) Attach(runtime);
  running_ = options.running;
  std::string reason;
  if (script == nullptr) {
    reason = PlayFree(runtime, options);
  } else {
    options.beforeFrame = [&] { PumpEvents(runtime); };
    options.render = [&] { Present(runtime); };
    options.capture = [&](const std::string& path) { Capture(runtime, path); };
    options.touch = [&](TouchPhase phase, glm::vec2 pixel, int finger) {
      input_->Touch(phase, pixel, finger, runtime);
    };
    ScriptDriver driver(runtime, options);
    reason = driver.Run(*script);
  }
  MeasureFloorFrames();
  ReportFrameTimes();
  return reason;
}

namespace {

// The process's peak resident memory in kilobytes, as the kernel counts it; 0 where unknown.
// In the browser, the memory the game's module holds (it only grows).
long PeakMemoryKb() {
#ifdef __EMSCRIPTEN__
  return static_cast<long>(__builtin_wasm_memory_size(0) * 64);
#endif
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

// The value below which fraction q of the times fall.
float Percentile(std::vector<float> times, double q) {
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))];
}

}  // namespace

// Whole frames (events, game frame, drawing and the swap) and the peak memory; the frames of a
// run with the path moving on their own, with their triangles and the world's render scale;
// then the floor frames and the ratio of the running frames to them, as log lines at the end.
void GameWindow::ReportFrameTimes() {
  if (frameTimes_.empty()) return;
  std::string line = fmt::format(
      "frame times over {} frames: p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms", frameTimes_.size(),
      Percentile(frameTimes_, 0.5), Percentile(frameTimes_, 0.99), Percentile(frameTimes_, 1.0));
  if (runningTimes_.empty()) {
    line += "; running: none";
  } else {
    line += fmt::format(
        "; running {} frames: p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms; triangles a running "
        "frame p50 {:.0f}, max {:.0f}; render scale p50 {:g}, min {:g}",
        runningTimes_.size(), Percentile(runningTimes_, 0.5), Percentile(runningTimes_, 0.99),
        Percentile(runningTimes_, 1.0), Percentile(triangles_, 0.5), Percentile(triangles_, 1.0),
        Percentile(runningScales_, 0.5), Percentile(runningScales_, 0.0));
  }
  Log::Info(line + fmt::format("; peak memory {} MB", (PeakMemoryKb() + 512) / 1024));
  ReportSlowFrames();
  if (floorTimes_.empty()) return;
  const float floor50 = Percentile(floorTimes_, 0.5), floor99 = Percentile(floorTimes_, 0.99);
  const std::vector<float>& game = runningTimes_.empty() ? frameTimes_ : runningTimes_;
  Log::Info(fmt::format(
      "floor frame (clear, swap) over {} frames at {}x{}: p50 {:.2f} ms, p99 {:.2f} ms; {} / "
      "floor: p50 {:.2f}, p99 {:.2f}; paced to {:g} Hz",
      floorTimes_.size(), width_, height_, floor50, floor99,
      runningTimes_.empty() ? "all frames" : "running",
      Percentile(game, 0.5) / std::max(floor50, 0.001f),
      Percentile(game, 0.99) / std::max(floor99, 0.001f), refreshRate_));
#ifdef __EMSCRIPTEN__
  ReportAnimationFrames();
#endif
}

#ifdef __EMSCRIPTEN__
// In the browser a frame's time above is the game's work on the page's thread; how often the
// page is shown a new frame is the browser's animation frames, which wait for its compositor
// and for the software WebGL's drawing in its other processes. Their intervals in a run and in
// the clear-and-swap frames, on the same page.
void GameWindow::ReportAnimationFrames() {
  if (runningIntervals_.empty() || floorIntervals_.empty()) return;
  double total = 0.0;
  for (float ms : runningIntervals_) total += ms;
  const float run99 = Percentile(runningIntervals_, 0.99);
  const float floor99 = Percentile(floorIntervals_, 0.99);
  Log::Info(fmt::format(
      "animation frames of a run: {} intervals, p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, "
      "{:.1f} frames a second; clear and swap: {} intervals, p50 {:.2f} ms, p99 {:.2f} ms; run / "
      "floor p99 {:.2f}",
      runningIntervals_.size(), Percentile(runningIntervals_, 0.5), run99,
      Percentile(runningIntervals_, 1.0), 1000.0 * runningIntervals_.size() / std::max(total, 1.0),
      floorIntervals_.size(), Percentile(floorIntervals_, 0.5), floor99,
      run99 / std::max(floor99, 0.001f)));
}
#endif

// Where the running frames' time goes on average, then the frames over the display's period:
// how many did one-off work of each kind (which can be moved out of the run), and the slowest
// of them one by one.
void GameWindow::ReportSlowFrames() {
  if (runningTimes_.empty()) return;
  const double n = static_cast<double>(runningTimes_.size());
  Log::Info(fmt::format(
      "running frames on average: game {:.2f} ms, drawing handed to GL {:.2f} ms, finishing the "
      "drawing {:.2f} ms, swap {:.2f} ms; {} of {} over {:.1f} ms",
      runningParts_[0] / n, runningParts_[1] / n, runningParts_[2] / n, runningParts_[3] / n,
      slowFrames_.size(), runningTimes_.size(), 1000.0 / refreshRate_));
  if (slowFrames_.empty()) return;
  constexpr double kSlowDrawMs = 2.0;
  int batches = 0, texts = 0, released = 0, scaled = 0, slowDraw = 0, none = 0;
  for (const SlowFrame& f : slowFrames_) {
    const bool b = f.work.batchesMade > 0, t = f.work.textsMade > 0, r = f.work.released > 0;
    const bool s = f.scaleChanged || f.work.targetMade, d = f.work.slowestDrawMs > kSlowDrawMs;
    batches += b;
    texts += t;
    released += r;
    scaled += s;
    slowDraw += d;
    none += !(b || t || r || s || d);
  }
  Log::Info(fmt::format(
      "slow running frames: {} made merged batches, {} made text textures, {} let some go, {} "
      "changed the render scale, {} had a draw call over {:g} ms, {} none of these",
      batches, texts, released, scaled, slowDraw, kSlowDrawMs, none));
  std::vector<SlowFrame> slowest = slowFrames_;
  std::sort(slowest.begin(), slowest.end(),
            [](const SlowFrame& a, const SlowFrame& b) { return a.ms > b.ms; });
  slowest.resize(std::min<std::size_t>(slowest.size(), 12));
  for (const SlowFrame& f : slowest) {
    std::string line = fmt::format(
        "slow frame {}: {:.1f} ms (game {:.1f}, drawing {:.1f}, finish {:.1f}, swap {:.1f}), {} "
        "triangles, scale {:g}{}",
        f.frame, f.ms, f.game, f.draw, f.finish, f.swap, f.triangles, f.scale,
        f.scaleChanged ? " (changed)" : "");
    const GlRenderer::FrameWork& w = f.work;
    if (w.batchesMade > 0)
      line += fmt::format("; {} batches made ({} vertices, {:.1f} ms)", w.batchesMade,
                          w.batchVertices, w.batchMs);
    if (w.textsMade > 0) line += fmt::format("; {} texts made ({:.1f} ms)", w.textsMade, w.textMs);
    if (w.released > 0) line += fmt::format("; {} let go", w.released);
    if (w.targetMade) line += "; world frame buffer made";
    line += fmt::format("; slowest draw {:.2f} ms: {}", w.slowestDrawMs, w.slowestDraw);
    Log::Info(line);
  }
}

}  // namespace engine::sdl
