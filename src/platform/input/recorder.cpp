/*
 * Records a launch as one growing deflate stream and cuts a complete replay file out of it when a
 * run ends. Frame and Event encode into pending_, Pack sums and compresses that into packed_, and
 * PartsOf finishes a copy of the stream with the run's tracks. EndRun only sets the run aside;
 * FrameEnded or Flush writes it, and KeepBest then settles the best file. The best run is also
 * followed in memory when nothing is recorded.
 */
#include "platform/input/recorder.h"

#include <fmt/format.h>
#include <zlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <charconv>

#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"

namespace engine {

namespace {

constexpr std::size_t kPackChunk = 4096;  // encoded bytes gathered before they are compressed
constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kExtension = ".mdreplay";

// The number of a run file's name ("run-000012.mdreplay" is 12), or -1.
long long RunNumber(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with(kRunPrefix) || !name.ends_with(kExtension)) return -1;
  // The prefix ends in a dash and the extension starts with a dot, so the two cannot overlap and
  // this length cannot wrap below zero.
  const std::string_view digits = std::string_view(name).substr(
      kRunPrefix.size(), name.size() - kRunPrefix.size() - kExtension.size());
  long long number = -1;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole middle must be a number: "12a", an empty middle and a number too large for the type
  // all give -1.
  return ec == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

// Feeds in to the stream and appends what comes out.
template <typename Out>
void Deflate(z_stream& z, std::string_view in, int flush, Out& out) {
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buffer[16384];
  // A full buffer may mean that more output is waiting, so the loop goes on until a call leaves
  // room in it.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    deflate(&z, flush);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
}

}  // namespace

void Recorder::Blocks::append(const char* bytes, std::size_t count) {
  size_ += count;
  while (count > 0) {
    if (blocks.empty() || blocks.back().size() == kBlockBytes) {
      blocks.emplace_back();
      blocks.back().reserve(kBlockBytes);
    }
    // 100000 bytes into an empty store fill one block with 65536 and put 34464 in the next.
    const std::size_t n = std::min(count, kBlockBytes - blocks.back().size());
    blocks.back().append(bytes, n);
    bytes += n;
    count -= n;
  }
}

void Recorder::Blocks::clear() {
  blocks.clear();
  size_ = 0;
}

Recorder::Recorder() = default;

Recorder::~Recorder() {
  if (stream_ != nullptr) {
    deflateEnd(stream_);
    delete stream_;
  }
}

std::uint32_t Recorder::NewPointerId() {
  static std::atomic<std::uint32_t> next{0};
  // The first id is 1, and the atomic keeps ids apart when several threads ask.
  return ++next;
}

void Recorder::Start(RecordingStart start) {
  // Frees the stream of an earlier Start, which the next assignment would otherwise leak.
  Stop();
  start_ = std::move(start);
  stream_ = new z_stream{};
  if (deflateInit(stream_, 6) != Z_OK) {
    delete stream_;
    stream_ = nullptr;
    return;
  }
  // The encoder writes differences from the last frame it saw, so a new stream needs a fresh one:
  // a frame left from the old stream would be unknown to its reader.
  encoder_ = {};
  pending_.clear();
  packed_.clear();
  stepBytes_ = 0;
  crc_ = 0;
  frames_ = 0;
  runOpen_ = endPending_ = false;
  active_ = true;
  followedRun_ = false;
  // Has to follow active_ = true, or it would leave the best run unknown.
  ReadBestAtStart();
}

void Recorder::Stop() {
  active_ = false;
  // An ended run still waiting for its file is dropped here; call Flush first to keep it.
  runOpen_ = endPending_ = false;
  if (stream_ != nullptr) {
    deflateEnd(stream_);
    delete stream_;
    stream_ = nullptr;
  }
}

void Recorder::Frame(double frameTime, const InputState& input, int screenWidth, int screenHeight) {
  if (!active_) return;
  encoder_.Frame({frameTime, input, screenWidth, screenHeight}, pending_);
  ++frames_;
  // Equal frames add nothing to pending_, so a long quiet stretch may pass without a Pack.
  if (pending_.size() >= kPackChunk) Pack();
}

void Recorder::Event(RecordedEvent event) {
  if (!active_) return;
  encoder_.Event(event, pending_);
}

void Recorder::Command(std::string scriptLine, int lineNumber) {
  RecordedEvent event;
  // A negative number would wrap to a huge one in the unsigned field.
  event.line = static_cast<std::uint32_t>(std::max(0, lineNumber));
  event.kind = RecordedEvent::Kind::kCommand;
  event.text = std::move(scriptLine);
  Event(std::move(event));
}

// The encoded bytes so far go into the stream; past the cap the launch stops recording.
void Recorder::Pack() {
  // Sum and size are of the bytes before compression, so both are taken before pending_ is
  // cleared.
  crc_ = CheckSum(pending_, crc_);
  stepBytes_ += pending_.size();
  Deflate(*stream_, pending_, Z_NO_FLUSH, packed_);
  pending_.clear();
  if (packed_.size() > kMaxPacked) {
    Log::Warning(fmt::format("replay: this launch's recording passed {} MB; it records no more",
                             kMaxPacked >> 20));
    // Also frees stream_, so a caller that goes on after Pack has to test it.
    Stop();
  }
}

// A run that ended in this frame keeps its file waiting while the next one begins.
void Recorder::SetFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  ReadBestAtStart();
}

void Recorder::ReadBestAtStart() {
  start_.best = {};
  uncounted_ = {};
  uncountedFile_.clear();
  keptBestForgotten_ = false;
  // Start and SetFolder both come here, so whichever is called second finds the best file.
  if (!folder_.empty() && active_) {
    const RecordingRead kept = ReadRecordingSummary(folder_ / kBestFile, start_.version);
    if (kept.recording) {
      const RecordedRun& run = kept.recording->run;
      start_.best = {true, run.score, run.distance, run.pathSeed};
    }
  }
  best_ = start_.best;
}

void Recorder::SetReplayed(const Recording& replayed) {
  replayed_ = replayed.run;
  best_ = replayed.start.best;
}

void Recorder::BeginRun(std::uint64_t pathSeed) {
  // Set before the test of active_, so a replay follows its runs' ends too.
  followedRun_ = true;
  followedSeed_ = pathSeed;
  if (!active_) return;
  run_ = {};
  track_ = {};
  raced_.clear();
  // frames_ counts the frames already kept: after 120 of them the run starts at frame 121.
  run_.startFrame = frames_ + 1;
  run_.pathSeed = pathSeed;
  runOpen_ = true;
}

void Recorder::SetRacedTrack(const std::vector<TrackSample>& raced) {
  if (runOpen_) raced_ = EncodeTrack(raced);
}

void Recorder::AddTrackSample(const TrackSample& sample) {
  if (runOpen_) track_.Add(sample);
}

void Recorder::EndRun(int score, int distance, std::string endedBy, bool counted) {
  // As WriteRun keeps the best file.
  if (followedRun_) {
    const BestRunSummary ended{true, score, distance, followedSeed_};
    // With 500 waiting uncounted, a counted end at 300 puts 500 up against the best. On equal
    // scores the run now ending is taken.
    const BestRunSummary& top = uncounted_.known && uncounted_.score > score ? uncounted_ : ended;
    if (!counted) {
      if (!uncounted_.known || score > uncounted_.score) uncounted_ = ended;
    } else {
      if (!best_.known || top.score > best_.score) best_ = top;
      // Comes after best_ is set, because top may refer to uncounted_.
      uncounted_ = {};
    }
  }
  followedRun_ = false;
  // While an ended run waits for its file, a further end does not overwrite it.
  if (!active_ || !runOpen_ || endPending_) return;
  run_.score = score;
  run_.distance = distance;
  run_.endedBy = std::move(endedBy);
  endedCounted_ = counted;
  ended_ = std::move(run_);
  endedTrack_ = std::move(track_);
  endedRaced_ = std::move(raced_);
  // A moved-from value has no certain content, so each is reset before the next run uses it.
  run_ = {};
  track_ = {};
  raced_.clear();
  runOpen_ = false;
  endPending_ = true;
}

void Recorder::FrameEnded() {
  if (!endPending_) return;
  WriteRun();
  // Writing a run's file takes a few large buffers, the size of the launch's recording so far;
  // their memory goes back to the system rather than staying with the process, run after run.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void Recorder::Flush() {
  if (endPending_) WriteRun();
}

// The stream so far is copied and the copy finished with the run's track, so that recording
// goes on after the file is written.
std::string Recorder::FileOf(const RecordedRun& run) {
  PackedTrack track;
  for (const TrackSample& sample : run.track) track.Add(sample);
  // PartsOf must come before packed_ is read: it packs the last bytes into it, and the header's
  // sizes count them.
  const RunFileParts parts = PartsOf(run, track, EncodeTrack(run.raced));
  if (parts.header.empty()) return {};
  std::string file = parts.header;
  for (const std::string& block : packed_.blocks) file += block;
  return file + parts.tail;
}

Recorder::RunFileParts Recorder::PartsOf(const RecordedRun& run, const PackedTrack& track,
                                         std::string_view raced) {
  if (!active_) return {};
  // The encoder may still hold a count of repeated frames, which is not in pending_ until it is
  // flushed.
  encoder_.Flush(pending_);
  Pack();
  // Pack may just have passed the cap and stopped the recording.
  if (stream_ == nullptr) return {};
  z_stream copy{};
  if (deflateCopy(&copy, stream_) != Z_OK) return {};
  RunFileParts parts;
  // With 9000 bytes of steps and 600 of tracks the header gets 9000 and 9600; the first tells a
  // reader where the tracks begin.
  std::size_t bodyBytes = stepBytes_;
  std::uint32_t crc = crc_;
  auto add = [&](std::string_view piece) {
    bodyBytes += piece.size();
    crc = CheckSum(piece, crc);
    Deflate(copy, piece, Z_NO_FLUSH, parts.tail);
  };
  track.Write(add);
  add(raced.empty() ? EncodeTrack({}) : std::string(raced));  // no race: an empty track
  Deflate(copy, {}, Z_FINISH, parts.tail);
  deflateEnd(&copy);
  Recording header;
  header.start = start_;
  header.run = run;
  header.run.track.clear();  // the header holds neither track
  header.run.raced.clear();
  parts.header =
      RecordingFront(header, stepBytes_, bodyBytes, packed_.size() + parts.tail.size(), crc);
  return parts;
}

void Recorder::WriteRun() {
  endPending_ = false;
  // Read at the frame's end, so the run includes the frame in which it ended.
  ended_.endFrame = frames_;
  if (folder_.empty() || !active_) return;
  const RunFileParts parts = PartsOf(ended_, endedTrack_, endedRaced_);
  std::string error;
  if (parts.header.empty() || !EnsureFolder(folder_, error)) {
    Log::Error(fmt::format("replay: the run's file cannot be written: {}",
                           parts.header.empty() ? "the recording stopped" : error));
    return;
  }
  const std::vector<std::filesystem::path> runs = RunFiles(folder_);
  // The list is newest first, so its front has the highest number.
  const long long number = runs.empty() ? 1 : RunNumber(runs.front()) + 1;
  const std::filesystem::path path = folder_ / fmt::format("run-{:06}{}", number, kExtension);
  // These are views into parts and packed_, which must stay unchanged until the write is done.
  std::vector<std::string_view> contents = {parts.header};
  contents.insert(contents.end(), packed_.blocks.begin(), packed_.blocks.end());
  contents.push_back(parts.tail);
  if (error = WriteFileAtomically(path, contents); !error.empty()) {
    Log::Error(fmt::format("replay: {} cannot be written: {}", path.string(), error));
    return;
  }
  lastFile_ = path;
  std::error_code ignored;
  // runs was listed before the new file was written, so keeping its first nine leaves ten with the
  // new one.
  for (std::size_t i = kKeptRuns - 1; i < runs.size(); ++i)
    std::filesystem::remove(runs[i], ignored);
  KeepBest(path);
}

// The best file follows best(): an uncounted run waits as a candidate (its own run file), a
// counted end puts the higher-scoring of it and the candidate there if it beats the kept one.
void Recorder::KeepBest(const std::filesystem::path& runFile) {
  if (!endedCounted_) {
    if (uncountedFile_.empty() || ended_.score > uncountedScore_) {
      uncountedFile_ = runFile;
      uncountedScore_ = ended_.score;
    }
    return;
  }
  const bool candidate = !uncountedFile_.empty() && uncountedScore_ > ended_.score;
  // A copy, not a reference, since uncountedFile_ is cleared before it is used.
  const std::filesystem::path from = candidate ? uncountedFile_ : runFile;
  const int score = candidate ? uncountedScore_ : ended_.score;
  uncountedFile_.clear();
  const std::filesystem::path best = folder_ / kBestFile;
  // A kept file that does not read (damaged, cut short, another build's) is replaced.
  const RecordingRead kept =
      keptBestForgotten_ ? RecordingRead{} : ReadRecordingSummary(best, start_.version);
  // An equal score leaves the older best file in place.
  if (kept.recording && score <= kept.recording->run.score) return;
  if (const std::string error = CopyFileAtomically(from, best); !error.empty()) {
    const std::string text = fmt::format("replay: {} cannot be written from {}: {}", best.string(),
                                         from.string(), error);
    // A candidate's file may since have been removed with the older runs, so its failed copy is
    // only a warning.
    candidate ? Log::Warning(text) : Log::Error(text);
    return;
  }
  keptBestForgotten_ = false;
}

void Recorder::ForgetBestAbove(int score) {
  if (!start_.best.known || start_.best.score <= score) return;
  start_.best = {};
  if (best_.known && best_.score > score) best_ = {};
  // If the kept run has 900 and the game's best is 700, the next counted run replaces the file
  // without comparing scores.
  keptBestForgotten_ = true;
}

std::vector<std::filesystem::path> RunFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // A folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (RunNumber(entry.path()) >= 0) files.push_back(entry.path());
  }
  // Sorted by number rather than by name, where 1000000 would come before 999999.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return RunNumber(a) > RunNumber(b); });
  return files;
}

}  // namespace engine
