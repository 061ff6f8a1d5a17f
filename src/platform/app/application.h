#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/clock.h"
#include "platform/app/scene_loader.h"
#include "platform/app/text_request.h"

namespace engine {

class Services;

// Application services the game asks of the device. It also keeps the outside services of
// the launch (platform/sdk), so that they live exactly as long as the runtime.
class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The application quits at the end of the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // The game asks to watch a replay file: the launch ends (as a quit) and the window plays
  // the file, then starts the game again at its menu.
  void RequestReplay(std::filesystem::path file) {
    replayRequest_ = std::move(file);
    quitRequested_ = true;
  }
  const std::filesystem::path& replayRequest() const { return replayRequest_; }

  void SetScreenNeverSleeps(bool neverSleeps) { screenNeverSleeps_ = neverSleeps; }
  bool screenNeverSleeps() const { return screenNeverSleeps_; }

  // Whether frames are drawn: a window sets it when it attaches; headless nothing is, and the
  // game may skip work that only shows.
  bool drawn() const { return drawn_; }
  void SetDrawn(bool drawn) { drawn_ = drawn; }

  // How large the window draws the world, as a part of the screen's size (the interface is
  // always at full size); 1 headless, where nothing is drawn.
  float renderScale() const { return renderScale_; }
  void SetRenderScale(float scale) { renderScale_ = scale; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  // Whether the device reports any network reachability: off until the backend (the window)
  // or a script or test switches it on.
  bool networkReachable() const { return networkReachable_; }
  void SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }

  // A web request for a plain-text document within the application's limits; it never waits.
  std::shared_ptr<TextRequest> RequestText(std::string address) const {
    return TextRequest::Start(std::move(address), textLimits_);
  }
  // Tests trust their own certificate authority and shorten the time-outs here.
  TextRequestLimits& textLimits() { return textLimits_; }

  std::string productName() const { return "Meadow Dash"; }
  std::string identifier() const { return "org.meadowdash.game"; }
  std::string platformName() const { return "Linux"; }

  // Hands an address to the system's handler, never through a shell. Only https:, http: and
  // mailto: addresses without blanks or control characters pass; others are logged and
  // dropped. Every address handed over is traced (kind "url"). Returns whether it was.
  bool OpenURL(std::string_view address);
  // The backend's way to the system's handler; headless there is none, and only the trace
  // sees the address.
  void SetUrlHandler(std::function<void(const std::string&)> handler) {
    urlHandler_ = std::move(handler);
  }

  // Developer captures go only into this folder (made when first needed); empty: none are
  // written. The game sets the data folder's "screenshots".
  void SetScreenshotFolder(std::filesystem::path folder) { screenshotFolder_ = std::move(folder); }
  const std::filesystem::path& screenshotFolder() const { return screenshotFolder_; }
  // The backend's way to draw the screen at scale times its size into a PNG file: "" or why it
  // could not. Headless there is none.
  using CaptureHandler = std::function<std::string(const std::filesystem::path&, float scale)>;
  void SetCaptureHandler(CaptureHandler handler) { captureHandler_ = std::move(handler); }
  // Captures the screen as the file fileName (a plain name) in the screenshot folder, and
  // traces each file written (kind "screenshot"). False, logged, when nothing was written.
  bool CaptureScreenshot(const std::string& fileName, float scale);

  // Numbers the launches of this process (one per runtime), so that game state that lives
  // for one launch can tell when a new one has begun.
  std::uint64_t launch() const { return launch_; }

  Services& services() { return *services_; }
  // The scenes of the build and the asynchronous scene load.
  SceneLoader& scenes() { return scenes_; }

  // The device's local date and time: the machine's at start, or as --date sets it.
  DeviceClock& clock() { return clock_; }

  // How the player wants the interface shown (the game sets it from its options): with
  // reduced motion panels appear in place at once and nothing flashes or shakes; text is
  // drawn at textScale times its size, as far as its box allows.
  bool reducedMotion() const { return reducedMotion_; }
  void SetReducedMotion(bool reduced) { reducedMotion_ = reduced; }
  float textScale() const { return textScale_; }
  void SetTextScale(float scale) { textScale_ = scale; }
  // What the desktop (or the browser) says of reduced motion: the backend reads it at start;
  // nothing when it does not say.
  std::optional<bool> desktopReducedMotion() const { return desktopReducedMotion_; }
  void SetDesktopReducedMotion(std::optional<bool> reduced) { desktopReducedMotion_ = reduced; }

 private:
  std::function<void(const std::string&)> urlHandler_;
  CaptureHandler captureHandler_;
  std::filesystem::path screenshotFolder_;
  std::uint64_t launch_;
  std::unique_ptr<Services> services_;
  DeviceClock clock_;
  SceneLoader scenes_;
  TextRequestLimits textLimits_;
  bool quitRequested_ = false;
  std::filesystem::path replayRequest_;
  bool screenNeverSleeps_ = false;
  float renderScale_ = 1.0f;
  bool drawn_ = false;
  bool networkReachable_ = false;
  bool reducedMotion_ = false;
  float textScale_ = 1.0f;
  std::optional<bool> desktopReducedMotion_;
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
};

// The path of a file under assets/: the working directory's assets/ when it has the file (a
// run from the repository root), else the source tree's (a run from a build folder).
std::filesystem::path FindAsset(std::string_view relative);

}  // namespace engine
