#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"

namespace engine {

// What the game read in one frame: the real frame time it was given and the input state as
// the frame began (docs/harness.md, "Replay files").
struct FrameInput {
  double frameTime = 0.0;
  InputState input;
  int screenWidth = 0;
  int screenHeight = 0;
  bool operator==(const FrameInput&) const = default;
};

// Something that reached the game between two frames, outside the input state: an interface
// pointer's press, move or lift, a harness command (kept as its script line), or the close
// mark of the advertisement's own screen.
struct RecordedEvent {
  enum class Kind : std::uint8_t { kPointerDown = 1, kPointerMove, kPointerUp, kCommand, kAdClose };
  Kind kind = Kind::kCommand;
  std::uint32_t pointer = 0;  // which pointer, for the pointer kinds
  glm::vec2 point{0.0f};
  glm::vec2 screen{0.0f};
  std::string text;        // the script line of a command
  std::uint32_t line = 0;  // and its line number in the script
  bool operator==(const RecordedEvent&) const = default;
};

// One step of a recording: the events before a frame come before it, in the order they
// happened.
struct RecordedStep {
  bool isFrame = true;
  FrameInput frame;
  RecordedEvent event;
  bool operator==(const RecordedStep&) const = default;
};

// Writes steps as bytes, one at a time: a frame equal to the one before costs nothing but a
// count, a changed one only its changed fields.
class StepEncoder {
 public:
  void Frame(const FrameInput& frame, std::string& out);
  void Event(const RecordedEvent& event, std::string& out);
  // Writes the count of equal frames still held back; call before the bytes are used.
  void Flush(std::string& out);

 private:
  FrameInput last_;
  std::uint64_t same_ = 0;
};

// Reads steps back one at a time from the bytes of a StepEncoder.
class StepDecoder {
 public:
  explicit StepDecoder(std::string_view bytes) : bytes_(bytes) {}
  // False at the end, or at a step that does not read (then failed() is true).
  bool Next(RecordedStep& step);
  bool failed() const { return failed_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  FrameInput last_;
  std::uint64_t same_ = 0;
  bool failed_ = false;
};

std::string EncodeSteps(const std::vector<RecordedStep>& steps);
// Returns false at the first step that does not read; the steps read until then stay.
bool DecodeSteps(std::string_view bytes, std::vector<RecordedStep>& steps);

// The best run kept (its file's summary): a race runs against it.
struct BestRunSummary {
  bool known = false;  // false: no best run's file of this build
  int score = 0;
  int distance = 0;
  std::uint64_t pathSeed = 0;
  bool operator==(const BestRunSummary&) const = default;
};

// How the launch began: enough to start a replay the same way.
struct RecordingStart {
  std::string version;  // the build that recorded it
  std::uint64_t seed = 0;
  std::string scene = "game";
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string date;  // the device clock at the first frame, YYYY-MM-DDTHH:MM:SS
  std::string ads = "all";
  std::string gamesServices = "online";
  std::string lang = "English";
  bool network = false;
  std::vector<std::pair<std::string, SettingsStore::Value>> settings;  // the store at start
  std::string notifications;  // the pending reminder's file at start ("" when none)
  BestRunSummary best;        // the best run's file at start
  bool operator==(const RecordingStart&) const = default;
};

// Her place on the path at one moment of a run: her side position, her height and how far
// the path has carried her (world units), and her pose.
struct TrackSample {
  enum Pose : std::uint8_t { kRun = 0, kJump = 1, kSlide = 2 };
  glm::vec3 at{0.0f};
  std::uint8_t pose = kRun;
  bool operator==(const TrackSample&) const = default;
};

// A run's track kept as its file keeps it (each sample its change from the one before, in
// centimetres, then its pose: a few bytes), in blocks of a fixed size: a long run's track
// costs neither 16 bytes a sample nor a copy of itself each time it outgrows its buffer.
class PackedTrack {
 public:
  void Add(const TrackSample& sample);
  std::size_t size() const { return count_; }
  // The bytes kept (without the count the file writes before them).
  std::size_t bytes() const;
  // The track as body bytes (EncodeTrack's), given piece by piece to out, or whole.
  void Write(const std::function<void(std::string_view)>& out) const;
  std::string Encoded() const;

 private:
  static constexpr std::size_t kBlockBytes = 16 * 1024;
  std::vector<std::string> blocks_;
  std::size_t count_ = 0;
  std::int64_t last_[3] = {0, 0, 0};
};

// The run a recording ends with, as the game summed it up.
struct RecordedRun {
  long long startFrame = 0;  // the frame whose input started it
  long long endFrame = 0;    // the last frame of the recording
  int score = 0;
  int distance = 0;
  std::uint64_t pathSeed = 0;
  std::string endedBy;  // "gameover" or "menu"
  // Where she was on the path, at even steps of the run's time (the ghost of a race).
  std::vector<TrackSample> track;
  // The best run's track a race ran against (empty: the run was no race): its ghost again.
  std::vector<TrackSample> raced;
  bool operator==(const RecordedRun&) const = default;
};

struct Recording {
  RecordingStart start;
  RecordedRun run;
  std::string steps;  // StepEncoder bytes
  bool operator==(const Recording&) const = default;
};

// The file: a text line naming the format, a JSON header line, then the body compressed
// (the steps, then the run's track and the track it raced).
std::string WriteRecording(const Recording& recording);
// The same from a body compressed already (a recorder compresses as it goes): packed holds
// the body's compressed bytes, stepBytes and bodyBytes its sizes, crc its check sum.
std::string WriteRecordingPacked(const Recording& recording, std::string_view packed,
                                 std::size_t stepBytes, std::size_t bodyBytes, std::uint32_t crc);
// The file's magic line and header line alone, for a body of packedBytes written after them.
std::string RecordingFront(const Recording& recording, std::size_t stepBytes, std::size_t bodyBytes,
                           std::size_t packedBytes, std::uint32_t crc);
// The run's track as body bytes.
std::string EncodeTrack(const std::vector<TrackSample>& track);
// A check sum over bytes, continuing from crc (0 to begin).
std::uint32_t CheckSum(std::string_view bytes, std::uint32_t crc = 0);

struct RecordingRead {
  std::optional<Recording> recording;
  std::string error;    // why nothing can be played
  std::string warning;  // cut short: what is missing (the recording plays to where it ends)
};
// version is the reading build's; a recording from another build is refused.
RecordingRead ReadRecording(std::string_view bytes, std::string_view version);
RecordingRead ReadRecordingFile(const std::filesystem::path& file, std::string_view version);
// What a file says of its run without its steps (recording->steps stays empty, and the tracks
// too unless withTracks): the header, and the body streamed through its check sum, never
// held whole (a long launch's body is megabytes). A file cut short, or whose body does not
// match its check sum, does not read.
RecordingRead ReadRecordingSummary(const std::filesystem::path& file, std::string_view version,
                                   bool withTracks = false);

}  // namespace engine
