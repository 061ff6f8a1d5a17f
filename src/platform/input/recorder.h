#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/recording.h"

struct z_stream_s;

namespace engine {

// Keeps what the game reads from the first frame of a launch (the input state of every frame,
// the frame time, the interface's pointer events and the harness commands between frames),
// and writes a replay file when the game says a run has ended. The game's behaviours decide
// when a run starts and ends; a replay itself records nothing.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts keeping steps, with how the launch began.
  void Start(RecordingStart start);
  bool active() const { return active_; }
  // Stops keeping steps (a replay, or a launch without a place for its files).
  void Stop();

  // At the start of every frame, before it runs.
  void Frame(double frameTime, const InputState& input, int screenWidth, int screenHeight);
  // Between frames.
  void Event(RecordedEvent event);
  void Command(std::string scriptLine, int lineNumber);
  // Pointers number themselves so that a replay gives each event to the same one.
  static std::uint32_t NewPointerId();

  long long frames() const { return frames_; }
  // The steps' bytes compressed so far, and their size before compression.
  std::size_t packedBytes() const { return packed_.size(); }
  std::size_t stepBytes() const { return stepBytes_; }
  const RecordingStart& start() const { return start_; }

  // The folder of the replay files; empty: no files are written. Its best run's file is the
  // launch's best at start.
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }

  // The run starts with the next frame.
  void BeginRun(std::uint64_t pathSeed);
  bool inRun() const { return runOpen_; }
  // Her place on the path in the run (the ghost of a later race).
  void AddTrackSample(const TrackSample& sample);
  // The run under way races this track (kept in its file, for its replay's ghost).
  void SetRacedTrack(const std::vector<TrackSample>& raced);
  // In a replay: the recording played (its launch's best at start and the run it ends with).
  void SetReplayed(const Recording& replayed);
  const RecordedRun* replayed() const { return replayed_ ? &*replayed_ : nullptr; }
  // The best run as the launch's runs have left it: the best file's, in a replay too (where
  // nothing is written, the runs' ends are followed the same way).
  const BestRunSummary& best() const { return best_; }
  // The run has ended: the file is written once the frame under way has ended (FrameEnded),
  // or at Flush. counted: its score counts now (the game's best score takes it in). The best
  // run is the one whose score is the game's best: at a counted end, this run or, when it
  // scored more, the highest-scoring run ended uncounted since the last counted end (whose
  // score the game's best takes in with this end), if either beats the best so far.
  void EndRun(int score, int distance, std::string endedBy, bool counted = true);
  // The game's best score at its start: a kept best run that scored more is not the game's
  // best (a file of an older rule) and is no longer the best run; the next counted run
  // replaces its file.
  void ForgetBestAbove(int score);
  // At the end of every frame.
  void FrameEnded();
  // Writes a run that has ended but not been written yet (the launch ends).
  void Flush();

  // The replay file of everything from the first frame up to now, ending with run (and its
  // tracks).
  std::string FileOf(const RecordedRun& run);

  // The last file written ("" before any), and the best run's file.
  const std::filesystem::path& lastFile() const { return lastFile_; }
  static constexpr int kKeptRuns = 10;
  static constexpr const char* kBestFile = "best.mdreplay";

 private:
  void WriteRun();
  void KeepBest(const std::filesystem::path& runFile);
  // A run's file in parts: its front (the magic and header lines), the compressed steps so far
  // (packed_, not copied) and the tail that finishes the body with the tracks.
  struct RunFileParts {
    std::string header, tail;
  };
  RunFileParts PartsOf(const RecordedRun& run, const PackedTrack& track, std::string_view raced);
  // The best run's file in the folder, as the launch's best at its start.
  void ReadBestAtStart();
  // The encoded steps so far go into the stream.
  void Pack();
  // Caps what one launch keeps: past it the launch records no more.
  static constexpr std::size_t kMaxPacked = std::size_t{8} << 20;

  bool active_ = false;
  RecordingStart start_;
  StepEncoder encoder_;
  std::string pending_;  // encoded, not yet compressed
  // Bytes kept in blocks of a fixed size: a long launch's recording is never moved (and
  // briefly held twice) as it grows.
  struct Blocks {
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<std::string> blocks;
    void append(const char* bytes, std::size_t count);
    std::size_t size() const { return size_; }
    void clear();

   private:
    std::size_t size_ = 0;
  };
  Blocks packed_;  // compressed so far
  std::size_t stepBytes_ = 0;
  std::uint32_t crc_ = 0;
  z_stream_s* stream_ = nullptr;
  long long frames_ = 0;
  std::filesystem::path folder_;
  bool runOpen_ = false;
  bool endPending_ = false;
  // The run under way (its tracks apart: kept as the file keeps them) and the run whose file
  // waits for its frame's end.
  RecordedRun run_;
  PackedTrack track_;
  std::string raced_;  // the raced track's body bytes
  RecordedRun ended_;
  PackedTrack endedTrack_;
  std::string endedRaced_;
  std::optional<RecordedRun> replayed_;
  BestRunSummary best_;
  BestRunSummary uncounted_;             // the best run ended uncounted since the last counted end
  std::filesystem::path uncountedFile_;  // its file
  int uncountedScore_ = 0;
  bool keptBestForgotten_ = false;  // the best file on disk is no longer the best run
  bool endedCounted_ = false;       // the ended run's score counted
  bool followedRun_ = false;        // a run has begun and not ended, recorded or not
  std::uint64_t followedSeed_ = 0;
  std::filesystem::path lastFile_;
};

// The files of a replays folder, newest run first; the best run's file is not among them.
std::vector<std::filesystem::path> RunFiles(const std::filesystem::path& folder);

}  // namespace engine
