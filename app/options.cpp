/*
 * Turns the command line into an Options value and turns down bad input before the game starts.
 * ParseCommandLine registers the options with CLI11, whose parse runs the Check functions on the
 * raw text; each returns an empty string to accept a value, or the message to print. Values with
 * no matching field type (screen, seed, date) land in locals and are converted after the parse.
 * The trace path is tested last, because the answer depends on the script and the data folder as
 * well.
 */
#include "options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/prefs/data_folder.h"

namespace app {

namespace {

constexpr int kMaxScreenSide = 16384;
// Longer than any run is played, and small enough that frame counts made from it stay exact.
constexpr double kMaxSeconds = 1e7;
constexpr int kMaxFps = 1000;

// Shown by CLI11 below the option list in the help. The defaults and exit statuses told here are
// set elsewhere in the code, so a change to one of them needs a change to this text too.
constexpr const char* kFooter =
    "This build:\n"
    "  Without --headless the game opens its window (a script, when given, plays in it).\n"
    "  --scene defaults to boot: the consent popup (on a first start) and the loading bar,\n"
    "  then the game scene; --scene game starts in the game scene at once.\n"
    "  --data-dir (default: the user's data folder, ~/.local/share/meadow-dash) holds the\n"
    "  settings database settings.db and analytics.jsonl, the analytics stand-in's events.\n"
    "  Without --script a window run lasts until the game quits (or --seconds); headless it\n"
    "  lasts --seconds, or with neither it only loads the scene and ends (reason \"script\").\n"
    "Exit status: 0 when the script or the time ran out or the game quit; 2 for a bad\n"
    "command line or script; 1 for an internal failure.\n"
    "Script language and trace records: docs/harness.md.";

// Accepts text only when the number uses up all of it: "12px" stops short of end, "-5" parses but
// is not above 0, and a number too large for an int comes back as an error code. side may already
// be overwritten when this returns false, as with 20000.
bool ReadSide(std::string_view text, int& side) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, side);
  return !text.empty() && ec == std::errc() && ptr == end && side > 0 && side <= kMaxScreenSide;
}

// Reads "WxH"; returns false when it does not read as two sizes in pixels.
bool ReadScreen(const std::string& text, int& width, int& height) {
  // The first x splits the text, so "1080x1920x2" hands "1920x2" to the height, which fails at its
  // own x. With "x1920" the width is empty and fails.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ReadSide(std::string_view(text).substr(0, x), width) &&
         ReadSide(std::string_view(text).substr(x + 1), height);
}

// The sizes read here are thrown away; ParseCommandLine reads the accepted text again into the
// options.
std::string CheckScreen(const std::string& text) {
  int width = 0;
  int height = 0;
  if (ReadScreen(text, width, height)) return {};
  return "expected WxH in pixels (each 1 to " + std::to_string(kMaxScreenSide) + "), got '" + text +
         "'";
}

// The folder must exist, or its nearest existing ancestor must be a folder we may write in.
std::string CheckDataDir(const std::string& text) {
  namespace fs = std::filesystem;
  // The overloads that take an error code are used so that a path that cannot be examined counts
  // as a "no" instead of throwing.
  std::error_code error;
  const fs::path path(text);
  if (fs::exists(path, error)) {
    return fs::is_directory(path, error) ? "" : "'" + text + "' exists and is not a folder";
  }
  // Made absolute first, so that a bare name like "saves" has the current folder as its parent and
  // not an empty path. Started in /work, "a/b" tries /work/a and, when that is missing, /work. The
  // climb ends at the root at the latest, which exists.
  fs::path ancestor = fs::absolute(path, error).parent_path();
  while (!ancestor.empty() && !fs::exists(ancestor, error)) ancestor = ancestor.parent_path();
  // Reached with a plain file in the middle of the path, or with an empty ancestor when no
  // absolute path could be made.
  if (!fs::is_directory(ancestor, error)) {
    return "cannot create '" + text + "': '" + ancestor.string() + "' is not a folder";
  }
  if (::access(ancestor.c_str(), W_OK) != 0) {
    return "cannot create '" + text + "': no permission to write in '" + ancestor.string() + "'";
  }
  return {};
}

// CLI11's own range checks print the whole range of a double; these say what is expected.
std::string CheckSeconds(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "nan" and "inf". Asking for value to be within the range turns both
  // down, since every comparison with NaN is false. A negative number fails too, so the "no limit"
  // default of Options::seconds cannot be typed.
  if (ec == std::errc() && ptr == end && value >= 0.0 && value <= kMaxSeconds) return {};
  // The limit is spelled out by hand here and must follow kMaxSeconds.
  return "expected a number of seconds from 0 to 10000000, got '" + text + "'";
}

std::string CheckFps(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "30.5" fails because an int stops at the point, before end.
  if (ec == std::errc() && ptr == end && value > 0 && value <= kMaxFps) return {};
  return "expected a whole number of frames per second from 1 to " + std::to_string(kMaxFps) +
         ", got '" + text + "'";
}

// Reading into an unsigned type, from_chars takes no minus sign, so "-1" is an error and does not
// wrap round to a huge seed. 18446744073709551616, one past the largest, is reported as out of
// range.
std::string CheckSeed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (!text.empty() && ec == std::errc() && ptr == end) return {};
  return "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
}

// A year is left after the latest date, so that the clock running on and the reminders due
// days later stay dates the game can write and read back.
std::string CheckDate(const std::string& text) {
  const auto date = engine::ParseLocalDateTime(text);
  if (date && date->year >= 1970 && date->year <= 9998) return {};
  return "expected a local date and time YYYY-MM-DDTHH:MM:SS from 1970-01-01T00:00:00 to "
         "9998-12-31T23:59:59, got '" +
         text + "'";
}

namespace fs = std::filesystem;

// Whether path lies in folder, or is it, both taken through their links.
bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  // weakly_canonical resolves the part of a path that exists and tidies the rest, so a trace file
  // still to be created can be compared as well.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  const fs::path within = fs::weakly_canonical(fs::absolute(folder, error), error);
  // An empty folder path would match the start of any path in the comparison below and so count as
  // containing it.
  if (resolved.empty() || within.empty()) return false;
  // Compares component by component, not letter by letter: /data/game2/t.jsonl is not inside
  // /data/game, because "game2" differs from "game". The path is inside when the folder's
  // components run out without a difference.
  auto mismatch = std::mismatch(within.begin(), within.end(), resolved.begin(), resolved.end());
  return mismatch.first == within.end();
}

// The trace is written from its start: aimed at the script it would overwrite the script,
// and aimed into the data folder (or at one of its files by another name) the player's files.
std::string CheckTracePath(const Options& o) {
  if (o.tracePath.empty() || o.tracePath == "-") return {};
  std::error_code error;
  const auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
  // equivalent asks whether both names lead to the same file, so another spelling or a link to the
  // script is caught. A trace file that does not exist yet gives false.
  if (!o.scriptPath.empty() && o.scriptPath != "-" &&
      fs::equivalent(o.tracePath, o.scriptPath, error)) {
    return "--trace " + quoted(o.tracePath) +
           " is the script itself; writing the trace would "
           "overwrite it";
  }
  // The same choice as DataFolder in main.cpp; the two must agree, or the check would guard a
  // folder other than the one played in.
  const fs::path folder = o.dataDir.empty() ? engine::DefaultDataFolder() : fs::path(o.dataDir);
  if (folder.empty()) return {};
  bool isDataFile = Inside(o.tracePath, folder);
  // Finds a trace path outside the folder that is a hard link to one of its entries, which Inside
  // cannot see. When the folder does not exist yet, the iterator starts at its end and the loop
  // does nothing.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    isDataFile = isDataFile || fs::equivalent(o.tracePath, entry.path(), error);
  }
  if (!isDataFile) return {};
  return "--trace " + quoted(o.tracePath) + " is in the data folder " + quoted(folder) +
         ", which keeps the player's files; write the trace outside it";
}

std::string CheckRenderScale(const std::string& text) {
  if (text == "auto") return {};
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc() && ptr == end && value >= 0.5f && value <= 1.0f) return {};
  return "expected auto or a scale from 0.5 to 1, got '" + text + "'";
}

// CLI11 keeps references to these variables and writes to them during the parse, so they have to
// outlive it. An option left out leaves its variable alone, which makes the initial values in
// Options the defaults.
void AddOptions(CLI::App& cli, Options& o, std::string& screen, std::uint64_t& seed,
                std::string& date) {
  cli.add_flag("--headless", o.headless,
               "no window and no audio device; frames are simulated as fast as possible");
  cli.add_flag("--autoplay", o.autoplay,
               "the autopilot plays: starts runs, jumps, slides and steers, takes the first "
               "revive of a run and starts again after each game over");
  cli.add_option("--script", o.scriptPath, "commands to play; - reads standard input")
      ->type_name("FILE");
  cli.add_option("--trace", o.tracePath, "write the trace (JSON lines) to FILE; - is stdout")
      ->type_name("FILE");
  cli.add_option("--seconds", o.seconds, "end after S seconds of simulated real time")
      ->type_name("S")
      ->check(CLI::Validator(CheckSeconds, ""));
  cli.add_option("--fps", o.fps, "frames per real second of a script (default 60)")
      ->type_name("N")
      ->check(CLI::Validator(CheckFps, ""));
  cli.add_option("--seed", seed, "seed of every random draw (default: taken from the clock)")
      ->type_name("N")
      ->check(CLI::Validator(CheckSeed, ""));
  cli.add_option("--screen", screen, "screen size in pixels (default 1080x1920)")
      ->type_name("WxH")
      ->check(CLI::Validator(CheckScreen, ""));
  cli.add_option("--data-dir", o.dataDir,
                 "folder of the game's files (default: the user's data folder)")
      ->type_name("DIR")
      ->check(CLI::Validator(CheckDataDir, ""));
  cli.add_option("--scene", o.scene, "the scene to start in: boot (default) or game")
      ->type_name("NAME")
      ->check(CLI::IsMember({"boot", "game"}));
  cli.add_option("--date", date,
                 "the device's local date and time at start (default: the machine's); the "
                 "clock then runs with real time")
      ->type_name("YYYY-MM-DDTHH:MM:SS")
      ->check(CLI::Validator(CheckDate, ""));
  // The check runs before this callback, so stof sees a number already known to lie between 0.5
  // and 1. "auto" becomes 0, the value that Options::renderScale keeps for following the frames.
  cli.add_option_function<std::string>(
         "--render-scale",
         [&o](const std::string& text) { o.renderScale = text == "auto" ? 0.0f : std::stof(text); },
         "in the window, the world's size as a part of the screen's, 0.5 to 1; auto (default) "
         "lowers it while frames run over their time")
      ->type_name("S|auto")
      ->check(CLI::Validator(CheckRenderScale, ""));
}

// What the outside services' stand-ins do.
void AddStandInOptions(CLI::App& cli, Options& o) {
  // SetUpServices compares these words literally: interstitials are ready unless the mode is none,
  // rewarded ads only when it is all. A new mode needs a case there too.
  cli.add_option("--ads", o.ads,
                 "what the ad stand-in has ready at start: all (default), none, or norewarded "
                 "(interstitials only)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"all", "none", "norewarded"}));
  cli.add_option("--games-services", o.gamesServices,
                 "whether the games-services stand-in signs the player in: online (default) or "
                 "offline (every sign-in fails)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"online", "offline"}));
  cli.add_option("--lang", o.lang,
                 "the localization package's starting language on a first start, by name "
                 "(default English)")
      ->type_name("NAME");
}

// A replay starts as its recording did, so the options that set up a start are not taken
// with it.
void AddReplayOption(CLI::App& cli, Options& o) {
  CLI::Option* replay =
      cli.add_option("--replay", o.replayPath,
                     "play a recorded run (a file of the data folder's replays/) as it was "
                     "played, on a copy of the settings it started with")
          ->type_name("FILE");
  // excludes looks each name up among the options already added and throws when one is missing, so
  // this has to run after AddOptions and AddStandInOptions. --headless, --trace, --seconds and
  // --render-scale stay usable with a replay.
  for (const char* name : {"--script", "--seed", "--scene", "--date", "--ads", "--games-services",
                           "--lang", "--autoplay", "--screen", "--fps", "--data-dir"})
    replay->excludes(name);
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App cli("Meadow Dash, a 3D endless runner.", "meadow-dash");
  cli.set_version_flag("--version", std::string("meadow-dash ") + MEADOW_VERSION);
  cli.footer(kFooter);
  // Must match the size in Options: this text is read back after the parse even without --screen,
  // and overwrites both fields.
  std::string screen = "1080x1920";
  std::uint64_t seed = 0;
  std::string date;
  AddOptions(cli, options, screen, seed, date);
  AddStandInOptions(cli, options);
  AddReplayOption(cli, options);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version also arrive here as exceptions, with exit code 0. exit prints the help,
    // the version or the error; CLI11's various error codes are then folded into 2.
    return cli.exit(error) == 0 ? 0 : 2;
  }
  // Asking for the count tells "--seed 0" from no seed at all; without one the field stays empty
  // and RunGame draws from the clock.
  if (cli.count("--seed") > 0) options.seed = seed;
  if (cli.count("--date") > 0) options.date = engine::ParseLocalDateTime(date);
  // The result can be ignored: the text is either the default or has passed CheckScreen.
  ReadScreen(screen, options.screenWidth, options.screenHeight);
  // Waits until the whole line is parsed, so that --script and --data-dir count wherever they
  // stand on it.
  if (const std::string why = CheckTracePath(options); !why.empty()) {
    std::fprintf(stderr, "meadow-dash: %s\n", why.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
