// meadow-dash: reads the command line and plays the game in its window, or headless under a
// script.
#include <fmt/format.h>

#include <malloc.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include "autopilot/autopilot.h"
#include "options.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/backend/headless/trace_writer.h"
#include "platform/backend/sdl/game_window.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "scenes/front_layout.h"
#include "scenes/game_scene.h"

namespace {

constexpr int kBadUsage = 2;
constexpr int kInternalFailure = 1;

// Microseconds since the epoch: distinct per run and exact in any JSON reader.
std::uint64_t SeedFromClock() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// Reads the whole file ("-" is standard input); on failure returns why.
std::string ReadScript(const std::string& path, std::string& text) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  return failed ? std::strerror(errno) : "";
}

// Reads and parses the script; on failure prints why and returns false.
bool LoadScript(const std::string& path, engine::ParsedScript& script) {
  if (path.empty()) return true;
  std::string text;
  if (std::string why = ReadScript(path, text); !why.empty()) {
    std::fprintf(stderr, "meadow-dash: cannot read the script '%s': %s\n", path.c_str(),
                 why.c_str());
    return false;
  }
  script = engine::ParseScript(text, path == "-" ? "<stdin>" : path);
  if (!script.error) return true;
  std::fprintf(stderr, "%s\n", script.error->Message().c_str());
  return false;
}

// --data-dir, or the user's data folder (empty when no home folder is known).
std::filesystem::path DataFolder(const app::Options& options) {
  return options.dataDir.empty() ? engine::DefaultDataFolder()
                                 : std::filesystem::path(options.dataDir);
}

// The stand-ins as the command line sets them: what is ready (--ads), whether sign-in works
// (--games-services), and the analytics and notification files in the data folder.
void SetUpServices(engine::Runtime& runtime, const app::Options& options) {
  engine::Services& services = runtime.app().services();
  if (engine::LocalAdMediation* ads = services.adStandIn()) {
    ads->SetReady(engine::LocalAdMediation::Kind::kInterstitial, options.ads != "none");
    ads->SetReady(engine::LocalAdMediation::Kind::kRewarded, options.ads == "all");
  }
  if (engine::LocalGamesServices* games = services.gamesStandIn()) {
    games->SetOnline(options.gamesServices == "online");
  }
  services.SetLocalization(
      std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang"), options.lang));
  const std::filesystem::path folder = DataFolder(options);
  if (folder.empty()) return;
  runtime.app().SetScreenshotFolder(folder / "screenshots");
  services.SetAnalytics(
      std::make_unique<engine::LocalAnalytics>(folder / engine::LocalAnalytics::kFileName));
  services.SetNotifications(
      std::make_unique<engine::LocalNotifications>(folder / engine::LocalNotifications::kFileName));
}

// In the window when there is one (a script plays in it), else headless.
std::string PlayGame(engine::Runtime& runtime, const app::Options& options,
                     const engine::ParsedScript& script, engine::sdl::GameWindow* window) {
  if (window != nullptr) window->Attach(runtime);
  engine::SceneLoader& scenes = runtime.app().scenes();
  scenes.Add("boot", game::BuildBootScene);
  scenes.Add("game", game::BuildGameScene);
  runtime.LoadScene(scenes.Build(scenes.IndexOf(options.scene)));
  game::Autopilot autopilot(runtime);
  engine::ScriptDriverOptions driverOptions;
  driverOptions.autoplay = [&autopilot] { autopilot.Play(); };
  driverOptions.autoplayOn = options.autoplay;
  driverOptions.fps = options.fps;
  driverOptions.seconds = options.seconds;
  driverOptions.gameSnapshot = game::WriteGameSnapshot;
  driverOptions.running = game::PathIsMoving;
  if (window != nullptr)
    return window->Play(runtime, driverOptions,
                        options.scriptPath.empty() ? nullptr : &script.commands);
  engine::ScriptDriver driver(runtime, driverOptions);
  return options.scriptPath.empty() ? driver.RunWithoutScript() : driver.Run(script.commands);
}

int RunGame(const app::Options& options, const engine::ParsedScript& script,
            engine::TraceSink* sink, engine::sdl::GameWindow* window) {
  const std::uint64_t seed = options.seed.value_or(SeedFromClock());
  engine::Runtime runtime(seed);
  runtime.app().SetScreenSize(options.screenWidth, options.screenHeight);
  if (options.date) runtime.app().clock().Set(*options.date, runtime.time().realtime());
  // Headless runs stay off the network unless a script switches it on.
  runtime.app().SetNetworkReachable(!options.headless);
  SetUpServices(runtime, options);
  runtime.trace().SetSink(sink);
  runtime.trace().Emit("start",
                       {{"seed", seed}, {"version", MEADOW_VERSION}, {"scene", options.scene}});
  // Opened after the start record, so that a database moved aside is logged in the trace.
  runtime.SetPrefs(engine::SqliteStore::Open(DataFolder(options)));
  int status = 0;
  std::string reason;
  try {
    reason = PlayGame(runtime, options, script, window);
  } catch (const std::exception& error) {
    engine::Log::Error(fmt::format("internal failure: {}", error.what()));
    reason = "error";
    status = kInternalFailure;
  }
  // What the last frame (or the script after it) wrote is on disk before the run ends.
  runtime.prefs().Commit();
  runtime.trace().Emit("end", {{"reason", reason}});
  // Unloading the scene comes after the last record.
  runtime.trace().SetSink(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The game allocates on its main thread; the software renderer's many worker threads would
  // otherwise each get an allocator arena of their own, whose memory stays with the process.
  mallopt(M_ARENA_MAX, 4);
  app::Options options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) return *status;
  engine::ParsedScript script;
  if (!LoadScript(options.scriptPath, script)) return kBadUsage;
  std::unique_ptr<engine::TraceWriter> trace;
  if (!options.tracePath.empty()) {
    std::string error;
    trace = engine::TraceWriter::Open(options.tracePath, error);
    if (!trace) return std::fprintf(stderr, "meadow-dash: %s\n", error.c_str()), kBadUsage;
  }
  try {
    if (options.headless) return RunGame(options, script, trace.get(), nullptr);
    // Opened before the runtime and closed after it: its sound outlives every source.
    std::string error;
    auto window = engine::sdl::GameWindow::Open(options.screenWidth, options.screenHeight, error);
    if (!window) {
      std::fprintf(stderr, "meadow-dash: cannot open the game window (%s); use --headless\n",
                   error.c_str());
      return kBadUsage;
    }
    return RunGame(options, script, trace.get(), window.get());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "meadow-dash: internal failure: %s\n", error.what());
    return kInternalFailure;
  }
}
