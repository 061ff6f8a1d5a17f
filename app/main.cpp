// meadow-dash: reads the command line and plays the game in its window, or headless under a
// script.
#include <fmt/format.h>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include <stdlib.h>

#include "autopilot/autopilot.h"
#include "options.h"
#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/backend/headless/trace_writer.h"
#include "platform/backend/window.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/recording.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/local_analytics.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/local_notifications.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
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

// A script from a pipe (or a terminal) must arrive without a pause this long.
constexpr int kScriptIdleMs = 5000;

// Reads the rest of descriptor fd into text: at most engine::kMaxScriptBytes, never waiting
// more than kScriptIdleMs for the next bytes (a regular file never makes a read wait, and is
// read without asking: the browser build's file systems cannot be polled). Returns "" or why
// not.
std::string ReadAll(int fd, bool regularFile, std::string& text) {
  char buffer[65536];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = regularFile ? 1 : ::poll(&ready, 1, kScriptIdleMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return std::strerror(errno);
    if (polled == 0)
      return fmt::format(
          "nothing more came for {} s and it did not end (a pipe whose writer "
          "stays open?)",
          kScriptIdleMs / 1000);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "";
    if (text.size() + static_cast<std::size_t>(n) > engine::kMaxScriptBytes)
      return fmt::format("it is longer than {} bytes", engine::kMaxScriptBytes);
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Reads the whole script ("-" is standard input); on failure returns why. A file is opened
// without waiting for a pipe's writer, and read as ReadAll reads.
std::string ReadScript(const std::string& path, std::string& text) {
  const bool standardInput = path == "-";
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string why;
  if (fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    why = "it is a folder";
  } else {
    why = ReadAll(fd, S_ISREG(info.st_mode), text);
  }
  if (!standardInput) ::close(fd);
  return why;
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

// Reads the recording of --replay and takes its start options; on failure prints why.
bool LoadReplay(app::Options& options, std::optional<engine::Recording>& replay) {
  if (options.replayPath.empty()) return true;
  engine::RecordingRead read = engine::ReadRecordingFile(options.replayPath, MEADOW_VERSION);
  if (!read.recording) {
    std::fprintf(stderr, "meadow-dash: cannot replay '%s': %s\n", options.replayPath.c_str(),
                 read.error.c_str());
    return false;
  }
  if (!read.warning.empty())
    std::fprintf(stderr, "meadow-dash: replay '%s': %s\n", options.replayPath.c_str(),
                 read.warning.c_str());
  const engine::RecordingStart& start = read.recording->start;
  options.seed = start.seed;
  options.scene = start.scene;
  options.screenWidth = start.screenWidth;
  options.screenHeight = start.screenHeight;
  options.date = engine::ParseLocalDateTime(start.date);
  options.ads = start.ads;
  options.gamesServices = start.gamesServices;
  options.lang = start.lang;
  replay = std::move(read.recording);
  return true;
}

// A folder of the replay's own for the files the services keep, holding the reminder file the
// recording started with; removed at the end. The player's folder is never touched.
struct ReplayFolder {
  std::filesystem::path path;
  explicit ReplayFolder(const engine::Recording& replay) {
    std::string pattern = (std::filesystem::temp_directory_path() / "meadow-dash-replay-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path = pattern;
    if (!replay.start.notifications.empty())
      engine::WriteFileAtomically(path / engine::LocalNotifications::kFileName,
                                  replay.start.notifications);
  }
  ~ReplayFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// What the launch starts from, for its recording: the options, the clock, the settings and the
// pending reminder.
engine::RecordingStart StartOfLaunch(engine::Runtime& runtime, const app::Options& options,
                                     std::uint64_t seed, const std::filesystem::path& folder) {
  engine::RecordingStart start;
  start.version = MEADOW_VERSION;
  start.seed = seed;
  start.scene = options.scene;
  start.screenWidth = runtime.app().screenWidth();
  start.screenHeight = runtime.app().screenHeight();
  start.date = engine::IsoText(runtime.app().clock().At(runtime.time().realtime()));
  start.ads = options.ads;
  start.gamesServices = options.gamesServices;
  start.lang = options.lang;
  start.network = runtime.app().networkReachable();
  start.settings = runtime.prefs().Entries();
  if (!folder.empty()) {
    std::string text;
    if (ReadScript((folder / engine::LocalNotifications::kFileName).string(), text).empty())
      start.notifications = std::move(text);
  }
  return start;
}

// The stand-ins as the command line sets them: what is ready (--ads), whether sign-in works
// (--games-services), and the analytics and notification files in the data folder.
void SetUpServices(engine::Runtime& runtime, const app::Options& options,
                   std::filesystem::path folder) {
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
  if (folder.empty()) return;
  runtime.app().SetScreenshotFolder(folder / "screenshots");
  services.SetAnalytics(
      std::make_unique<engine::LocalAnalytics>(folder / engine::LocalAnalytics::kFileName));
  services.SetNotifications(
      std::make_unique<engine::LocalNotifications>(folder / engine::LocalNotifications::kFileName));
}

// In the window when there is one (a script plays in it), else headless.
std::string PlayGame(engine::Runtime& runtime, const app::Options& options,
                     const engine::ParsedScript& script, const engine::Recording* replay,
                     engine::Window* window) {
  if (window != nullptr) window->Attach(runtime);
  // Recording starts once the window has set the screen, before the first scene is built.
  if (replay == nullptr)
    runtime.recorder().Start(
        StartOfLaunch(runtime, options, runtime.random().seed(), DataFolder(options)));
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
  if (replay != nullptr && window != nullptr) return window->Watch(runtime, driverOptions, *replay);
  if (replay != nullptr) return engine::ScriptDriver(runtime, driverOptions).Replay(*replay);
  if (window != nullptr)
    return window->Play(runtime, driverOptions,
                        options.scriptPath.empty() ? nullptr : &script.commands);
  engine::ScriptDriver driver(runtime, driverOptions);
  return options.scriptPath.empty() ? driver.RunWithoutScript() : driver.Run(script.commands);
}

// How a launch ended: its exit status, and the replay file the game asked to watch ("" for
// none).
struct LaunchEnd {
  int status = 0;
  std::string reason;
  std::filesystem::path watch;
};

LaunchEnd RunGame(const app::Options& options, const engine::ParsedScript& script,
                  const engine::Recording* replay, engine::TraceWriter* sink,
                  engine::Window* window) {
  const std::uint64_t seed = options.seed.value_or(SeedFromClock());
  engine::Runtime runtime(seed);
  // A trace that can no longer be written ends the game: what it plays would go unrecorded.
  if (sink != nullptr) sink->SetFailureHandler([&runtime] { runtime.app().Quit(); });
  runtime.app().SetScreenSize(options.screenWidth, options.screenHeight);
  if (options.date) runtime.app().clock().Set(*options.date, runtime.time().realtime());
  // Headless runs stay off the network unless a script switches it on.
  runtime.app().SetNetworkReachable(replay ? replay->start.network : !options.headless);
  std::optional<ReplayFolder> replayFolder;
  if (replay) replayFolder.emplace(*replay);
  const std::filesystem::path folder = replay ? replayFolder->path : DataFolder(options);
  SetUpServices(runtime, options, folder);
  runtime.trace().SetSink(sink);
  runtime.trace().Emit("start",
                       {{"seed", seed}, {"version", MEADOW_VERSION}, {"scene", options.scene}});
  if (replay) {
    // A replay writes nothing of the player's: its settings are a copy in memory.
    runtime.SetPrefs(std::make_unique<engine::MemoryStore>(replay->start.settings));
    runtime.recorder().SetReplayed(*replay);
  } else {
    // Opened after the start record, so that a database moved aside is logged in the trace.
    runtime.SetPrefs(engine::SqliteStore::Open(folder));
    runtime.recorder().SetFolder(folder.empty() ? folder : folder / "replays");
  }
  int status = 0;
  std::string reason;
  try {
    reason = PlayGame(runtime, options, script, replay, window);
  } catch (const std::exception& error) {
    engine::Log::Error(fmt::format("internal failure: {}", error.what()));
    reason = "error";
    status = kInternalFailure;
  }
  runtime.recorder().Flush();
  // What the last frame (or the script after it) wrote is on disk before the run ends.
  runtime.prefs().Commit();
  runtime.trace().Emit("end", {{"reason", reason}});
  // Unloading the scene comes after the last record.
  runtime.trace().SetSink(nullptr);
  if (sink != nullptr) sink->SetFailureHandler(nullptr);
  if (sink != nullptr && !sink->failure().empty()) {
    std::fprintf(stderr, "meadow-dash: %s\n", sink->failure().c_str());
    return {status == 0 ? kBadUsage : status, "trace", {}};
  }
  return {status, reason, runtime.app().replayRequest()};
}

// In the window, a replay the game asked for (a game over's Watch replay, the stats screen's
// best run) takes the window; then the game starts again at its menu, a launch of its own
// without a trace. Closing the window ends it all.
int WatchFromTheGame(app::Options options, LaunchEnd end, engine::Window& window) {
  while (!end.watch.empty() && end.status == 0) {
    app::Options watch;
    watch.replayPath = end.watch.string();
    std::optional<engine::Recording> replay;
    if (!LoadReplay(watch, replay)) return end.status;
    const LaunchEnd watched = RunGame(watch, {}, &*replay, nullptr, &window);
    if (watched.status != 0 || watched.reason != "menu") return watched.status;
    options.scene = "game";
    options.seed.reset();
    options.scriptPath.clear();
    end = RunGame(options, {}, nullptr, nullptr, &window);
  }
  return end.status;
}

// In the window, the folder in use is told in the game's own window, in the player's language
// when the other game's settings say it (read only: that game is writing them), else in the
// language the game would start in.
void ShowFolderInUse(const app::Options& options, const std::filesystem::path& folder) {
  std::string error;
  const auto window = engine::OpenWindow(options.screenWidth, options.screenHeight, error);
  if (!window) return;
  std::string language = engine::SqliteStore::PeekText(folder, game::keys::kCurrentLang);
  if (language.empty()) language = options.lang;
  const engine::LocalLocalization words(engine::FindAsset("lang"), language);
  engine::Window::Message message;
  message.words = words.Translate(
      "Meadow Dash is already running with this data folder. Close the other game first.");
  message.detail = folder.string();
  message.button = words.Translate("OK");
  message.language = language;
  window->ShowMessage(message);
}

// One game per data folder: a second start on a folder in use says so and ends (in the
// window, in a message there too). A folder that cannot be locked (read-only, say) is played
// on: its store reports what it cannot write.
bool LockDataFolder(const app::Options& options, std::unique_ptr<engine::DataFolderLock>& lock) {
  const std::filesystem::path folder = DataFolder(options);
  if (folder.empty()) return true;
  std::string error;
  switch (engine::DataFolderLock::Take(folder, lock, error)) {
    case engine::DataFolderLock::Outcome::kHeld: return true;
    case engine::DataFolderLock::Outcome::kNoLock:
      std::fprintf(stderr, "meadow-dash: cannot lock the data folder (%s); playing on\n",
                   error.c_str());
      return true;
    case engine::DataFolderLock::Outcome::kInUse: break;
  }
  const std::string text = fmt::format(
      "The data folder '{}' is in use by another Meadow Dash game. Only one game at a time "
      "can use a data folder: close the other one, or start this one with another --data-dir.",
      folder.string());
  std::fprintf(stderr, "meadow-dash: %s\n", text.c_str());
  if (!options.headless) ShowFolderInUse(options, folder);
  return false;
}

int Main(int argc, char** argv) {
  app::Options options;
  if (auto status = app::ParseCommandLine(argc, argv, options)) return *status;
  engine::ParsedScript script;
  if (!LoadScript(options.scriptPath, script)) return kBadUsage;
  std::optional<engine::Recording> replay;
  if (!LoadReplay(options, replay)) return kBadUsage;
  const engine::Recording* played = replay ? &*replay : nullptr;
  // Held until the game has ended and its last writes are on disk. A replay uses no data
  // folder.
  std::unique_ptr<engine::DataFolderLock> lock;
  if (!replay && !LockDataFolder(options, lock)) return kBadUsage;
  std::unique_ptr<engine::TraceWriter> trace;
  if (!options.tracePath.empty()) {
    std::string error;
    trace = engine::TraceWriter::Open(options.tracePath, error);
    if (!trace) return std::fprintf(stderr, "meadow-dash: %s\n", error.c_str()), kBadUsage;
  }
  try {
    if (options.headless) return RunGame(options, script, played, trace.get(), nullptr).status;
    // Opened before the runtime and closed after it: its sound outlives every source.
    std::string error;
    auto window = engine::OpenWindow(options.screenWidth, options.screenHeight, error);
    if (!window) {
      std::fprintf(stderr, "meadow-dash: cannot open the game window (%s); use --headless\n",
                   error.c_str());
      return kBadUsage;
    }
    window->FixRenderScale(options.renderScale);
    const LaunchEnd end = RunGame(options, script, played, trace.get(), window.get());
    return WatchFromTheGame(options, end, *window);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "meadow-dash: internal failure: %s\n", error.what());
    return kInternalFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The game allocates on its main thread; the software renderer's many worker threads would
  // otherwise each get an allocator arena of their own, whose memory stays with the process.
#ifdef M_ARENA_MAX  // glibc's; the browser's allocator has one arena
  mallopt(M_ARENA_MAX, 4);
#endif
  // A reader of the trace (or of the log) that goes away is a write error to report, not a
  // signal that ends the game without a word.
  std::signal(SIGPIPE, SIG_IGN);
  // Whatever escapes ends the game with a message and status 1, never an abort.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("meadow-dash: internal failure: out of memory\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "meadow-dash: internal failure: %s\n", error.what());
  } catch (...) {
    std::fputs("meadow-dash: internal failure: an unknown exception\n", stderr);
  }
  return kInternalFailure;
}
