/*
 * Turns a launch's steps and a run's tracks into a replay file and back. The file is a magic line,
 * one line of JSON and a deflated body: the steps, the run's track, then the raced track.
 * StepEncoder and StepDecoder each remember the previous frame and handle only what differs from
 * it, so both must go through the steps in order from the first. Each write function has a read
 * function that takes the same fields in the same order and width; change them together. Readers
 * return what is wrong as text, and a file cut short can still give the frames that read.
 */
#include "platform/input/recording.h"

#include "platform/app/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

constexpr std::string_view kMagic = "meadow-dash replay 1\n";
// These limits apply to sizes a file states or has, before that much is allocated or searched: 1
// MiB of header, 256 MiB of unpacked body, 4096 bytes of one text and 64 MiB of file.
constexpr std::size_t kMaxHeaderBytes = 1 << 20;
constexpr std::size_t kMaxStepBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// The first byte of each step. 0 and 4 to 15 belong to no token, and the decoder fails on them.
enum Token : std::uint8_t { kSame = 1, kFrame = 2, kEvent = 3, kStepsOnly = 16 };
// A token from kStepsOnly up is a frame like the one before but for its frame time: the
// token less kStepsOnly counts its steps (a window under load changes little else).
constexpr int kMaxStepsOnly = 255 - kStepsOnly;
// One bit for each part of a frame that changed. The mask is written as a varint, so it takes one
// byte while only the first seven bits are in use. The bits do not give the order of the fields:
// the step count has a high bit but is written where the frame time would be.
enum FrameField : std::uint32_t {
  kFrameTime = 1 << 0,
  kKeyDown = 1 << 1,
  kKeyHeld = 1 << 2,
  kMouse = 1 << 3,
  kAcceleration = 1 << 4,
  kScreen = 1 << 5,
  kTouches = 1 << 6,
  kFrameSteps = 1 << 7,  // the frame time as a count of kTimeStep
  kNamedKey = 1 << 8,
};
// The window gives frames whole steps of this length; a count of them is a byte or two.
constexpr double kTimeStep = 1.0 / 240.0;

// The frame time as a count of steps, or -1 when it is not a whole count of them.
long long StepsOf(double frameTime) {
  // Written as a negation so that NaN is refused too. The upper bound of an hour is 864000 steps,
  // the same limit ReadFrame sets.
  if (!(frameTime >= 0.0) || frameTime > 3600.0) return -1;
  const long long steps = std::llround(frameTime / kTimeStep);
  // Multiplied back and compared exactly, so a count is used only if the reader gets the very same
  // double. 0.017 is 4.08 steps, rounds to 4 and comes back as about 0.01667, so it gives -1 and
  // is written in full.
  return static_cast<double>(steps) * kTimeStep == frameTime ? steps : -1;
}
// The phase takes the low three bits of the byte and the flags the bits above. With neither delta
// flag set, the delta is written out.
enum TouchFlag : std::uint8_t {
  kPhaseMask = 7,
  kPositionSame = 8,
  kDeltaZero = 16,
  kDeltaMoved = 32
};

// ---- writing ----

struct Writer {
  std::string& out;
  void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. Values under 128 take one byte and the largest take ten.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<std::uint8_t>(v));
  }
  void Float(float f) {
    // The bits are written, lowest byte first, rather than a rounded number, so a replay gets
    // exactly the value that was recorded on a machine of either byte order.
    const auto bits = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void Double(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void Vec2(glm::vec2 v) { Float(v.x), Float(v.y); }
  void Text(std::string_view text) {
    Varint(text.size());
    out.append(text);
  }
};

template <std::size_t N>
std::uint64_t Bits(const std::array<bool, N>& flags) {
  static_assert(N <= 64);
  std::uint64_t bits = 0;
  // Flag i becomes bit i: flags 1 and 3 alone give 2 + 8 = 10.
  for (std::size_t i = 0; i < N; ++i) bits |= flags[i] ? std::uint64_t{1} << i : 0u;
  return bits;
}

template <std::size_t N>
void SetBits(std::array<bool, N>& flags, std::uint64_t bits) {
  // Bits beyond the array are ignored.
  for (std::size_t i = 0; i < N; ++i) flags[i] = (bits >> i) & 1u;
}

const Touch* FingerIn(const std::vector<Touch>& touches, int finger) {
  for (const Touch& t : touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

// A touch costs a byte and its finger when it stays where it was; its move since the last
// frame is written only when it is not simply where it went.
void WriteTouch(Writer& w, const Touch& t, const std::vector<Touch>& before) {
  // The same finger in the previous frame, or null for a new one, which then has its position
  // written in full.
  const Touch* last = FingerIn(before, t.fingerId);
  std::uint8_t flags = static_cast<std::uint8_t>(t.phase) & kPhaseMask;
  const bool same = last != nullptr && last->position == t.position;
  if (same) flags |= kPositionSame;
  // Zero is tested first, so a resting touch takes this flag and the reader needs no earlier touch
  // for the delta. A finger that went from (10, 10) to (14, 10) with a delta of (4, 0) takes the
  // next one and writes its position only.
  if (t.deltaPosition == glm::vec2(0.0f)) {
    flags |= kDeltaZero;
  } else if (last != nullptr && t.deltaPosition == t.position - last->position) {
    flags |= kDeltaMoved;
  }
  w.Varint(static_cast<std::uint32_t>(t.fingerId));
  w.Byte(flags);
  if (!same) w.Vec2(t.position);
  if (!(flags & (kDeltaZero | kDeltaMoved))) w.Vec2(t.deltaPosition);
}

void WriteFrame(Writer& w, const FrameInput& f, const FrameInput& last) {
  std::uint32_t mask = 0;
  // -1 also stands for an unchanged frame time, which keeps the short form below from being used.
  const long long steps = f.frameTime != last.frameTime ? StepsOf(f.frameTime) : -1;
  if (steps >= 0 && steps <= kMaxStepsOnly) {
    FrameInput timeOnly = last;
    timeOnly.frameTime = f.frameTime;
    // The frame is compared whole with the last one under the new time, so a field added to
    // FrameInput's comparison is covered here too. Four steps make the single byte 20.
    if (timeOnly == f) return w.Byte(static_cast<std::uint8_t>(kStepsOnly + steps));
  }
  if (f.frameTime != last.frameTime) mask |= steps >= 0 ? kFrameSteps : kFrameTime;
  if (f.input.keyDown != last.input.keyDown) mask |= kKeyDown;
  if (f.input.keyHeld != last.input.keyHeld) mask |= kKeyHeld;
  if (f.input.mouseDown != last.input.mouseDown) mask |= kMouse;
  if (f.input.acceleration != last.input.acceleration) mask |= kAcceleration;
  if (f.screenWidth != last.screenWidth || f.screenHeight != last.screenHeight) mask |= kScreen;
  if (f.input.touches != last.input.touches) mask |= kTouches;
  if (f.input.namedKeyDown != last.input.namedKeyDown) mask |= kNamedKey;
  w.Byte(kFrame);
  w.Varint(mask);
  // From here the fields must follow the order in which ReadFrame takes them, since nothing in the
  // bytes marks where one ends.
  if (mask & kFrameTime) w.Double(f.frameTime);
  if (mask & kFrameSteps) w.Varint(static_cast<std::uint64_t>(steps));
  if (mask & kKeyDown) w.Varint(Bits(f.input.keyDown));
  if (mask & kKeyHeld) w.Varint(Bits(f.input.keyHeld));
  if (mask & kMouse) w.Varint(Bits(f.input.mouseDown));
  if (mask & kAcceleration) {
    for (int i = 0; i < 3; ++i) w.Float(f.input.acceleration[i]);
  }
  if (mask & kScreen)
    w.Varint(static_cast<std::uint32_t>(f.screenWidth)),
        w.Varint(static_cast<std::uint32_t>(f.screenHeight));
  if (mask & kTouches) {
    w.Varint(f.input.touches.size());
    for (const Touch& t : f.input.touches) WriteTouch(w, t, last.input.touches);
  }
  if (mask & kNamedKey) w.Text(f.input.namedKeyDown);
}

void WriteEvent(Writer& w, const RecordedEvent& e) {
  w.Byte(kEvent);
  w.Byte(static_cast<std::uint8_t>(e.kind));
  switch (e.kind) {
    case RecordedEvent::Kind::kPointerDown:
    case RecordedEvent::Kind::kPointerMove:
    case RecordedEvent::Kind::kPointerUp:
      w.Varint(e.pointer);
      w.Vec2(e.point);
      w.Vec2(e.screen);
      break;
    case RecordedEvent::Kind::kCommand:
      w.Varint(e.line);
      w.Text(e.text);
      break;
    // Its kind says everything, so nothing follows.
    case RecordedEvent::Kind::kAdClose: break;
  }
}

// ---- reading ----

struct Reader {
  std::string_view in;
  std::size_t at = 0;
  // Once false it is never set back, so a caller may read several fields and test it once at the
  // end. Values read after a failure mean nothing.
  bool ok = true;
  bool more() const { return ok && at < in.size(); }
  std::uint8_t Byte() {
    // The comma sets the flag and then returns 0. The position stays put, so reading at the end
    // keeps failing.
    if (at >= in.size()) return ok = false, 0;
    return static_cast<std::uint8_t>(in[at++]);
  }
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    // At most ten bytes, with shifts 0 to 63. If the tenth still says that more follow, the number
    // is refused.
    for (int shift = 0; shift < 64 && ok; shift += 7) {
      const std::uint8_t b = Byte();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  float Float() {
    std::uint32_t bits = 0;
    // Byte by byte in the writer's order, lowest first.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return std::bit_cast<float>(bits);
  }
  double Double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return std::bit_cast<double>(bits);
  }
  glm::vec2 Vec2() {
    const float x = Float();
    return {x, Float()};
  }
  std::string Text() {
    const std::uint64_t size = Varint();
    // The length is compared with the bytes left instead of being added to the position, where a
    // huge value could wrap round and pass.
    if (!ok || size > kMaxText || size > in.size() - at) return ok = false, std::string();
    std::string text(in.substr(at, size));
    at += size;
    return text;
  }
};

bool ReadTouch(Reader& r, Touch& t, const std::vector<Touch>& before) {
  const std::uint64_t finger = r.Varint();
  const std::uint8_t flags = r.Byte();
  // The phase has three bits but only 0 to 4 are phases, so 5 to 7 are refused before the cast.
  if (!r.ok || finger > 1024 || (flags & kPhaseMask) > static_cast<int>(TouchPhase::kCanceled))
    return false;
  t.fingerId = static_cast<int>(finger);
  t.phase = static_cast<TouchPhase>(flags & kPhaseMask);
  const Touch* last = FingerIn(before, t.fingerId);
  if (flags & kPositionSame) {
    // The flag points at the finger's previous position; without one there is nothing to copy.
    if (last == nullptr) return false;
    t.position = last->position;
  } else {
    t.position = r.Vec2();
  }
  if (flags & kDeltaZero) {
    t.deltaPosition = glm::vec2(0.0f);
  } else if (flags & kDeltaMoved) {
    if (last == nullptr) return false;
    // Uses the position just read, so the position has to be settled first. It is the same
    // subtraction the writer compared with, and so gives the same floats.
    t.deltaPosition = t.position - last->position;
  } else {
    t.deltaPosition = r.Vec2();
  }
  return r.ok;
}

// f comes in as the previous frame, and a field whose bit is not set keeps its value. On failure f
// may be half changed, so the caller passes a copy.
bool ReadFrame(Reader& r, FrameInput& f) {
  const std::uint64_t mask = r.Varint();
  if (mask & kFrameTime) f.frameTime = r.Double();
  if (mask & kFrameSteps) {
    const std::uint64_t steps = r.Varint();
    if (steps > 3600 * 240) return false;
    f.frameTime = static_cast<double>(steps) * kTimeStep;
  }
  if (mask & kKeyDown) SetBits(f.input.keyDown, r.Varint());
  if (mask & kKeyHeld) SetBits(f.input.keyHeld, r.Varint());
  if (mask & kMouse) SetBits(f.input.mouseDown, r.Varint());
  if (mask & kAcceleration) {
    for (int i = 0; i < 3; ++i) f.input.acceleration[i] = r.Float();
  }
  if (mask & kScreen) {
    // Keeps the low 16 bits, so the size lies in 0 to 65535 whatever the varint held.
    f.screenWidth = static_cast<int>(r.Varint() & 0xffff);
    f.screenHeight = static_cast<int>(r.Varint() & 0xffff);
  }
  if (mask & kTouches) {
    const std::uint64_t count = r.Varint();
    // Tested before the vector is made, so a damaged count cannot ask for a huge one.
    if (!r.ok || count > 16) return false;
    // A list of its own, because each touch is read against the previous frame's touches, which
    // must stay whole until the last one is done.
    std::vector<Touch> touches(count);
    for (Touch& t : touches)
      if (!ReadTouch(r, t, f.input.touches)) return false;
    f.input.touches = std::move(touches);
  }
  if (mask & kNamedKey) f.input.namedKeyDown = r.Text();
  // A time written as a full double can have any bits, so NaN, infinity and negative times are
  // refused here.
  return r.ok && std::isfinite(f.frameTime) && f.frameTime >= 0.0;
}

bool ReadEvent(Reader& r, RecordedEvent& e) {
  const std::uint8_t kind = r.Byte();
  // The fields that a kind does not carry are left at their defaults, even if e held an earlier
  // event.
  e = RecordedEvent{};
  switch (kind) {
    case static_cast<std::uint8_t>(RecordedEvent::Kind::kPointerDown):
    case static_cast<std::uint8_t>(RecordedEvent::Kind::kPointerMove):
    case static_cast<std::uint8_t>(RecordedEvent::Kind::kPointerUp):
      e.kind = static_cast<RecordedEvent::Kind>(kind);
      e.pointer = static_cast<std::uint32_t>(r.Varint());
      e.point = r.Vec2();
      e.screen = r.Vec2();
      return r.ok;
    case static_cast<std::uint8_t>(RecordedEvent::Kind::kCommand):
      e.kind = RecordedEvent::Kind::kCommand;
      e.line = static_cast<std::uint32_t>(r.Varint());
      e.text = r.Text();
      return r.ok;
    case static_cast<std::uint8_t>(RecordedEvent::Kind::kAdClose):
      e.kind = RecordedEvent::Kind::kAdClose;
      return r.ok;
    default: return false;
  }
}

// ---- the run's track ----

constexpr float kTrackUnit = 0.01f;  // a centimetre

// Rounds to the nearest unit: 1.234 becomes 123.
std::int64_t Quantize(float v) { return static_cast<std::int64_t>(std::llround(v / kTrackUnit)); }
// Folds the sign into the lowest bit so that small changes either way stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. A plain cast would make -1 a ten-byte number.
std::uint64_t Zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Undoes Zigzag: 3 has the half 1 and the low bit set, and 1 with its bits inverted is -2.
std::int64_t Unzigzag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Each sample as its change from the one before, in centimetres, then its pose.
}  // namespace

// Writes the change between rounded values, not a rounded change, so the error never grows along
// the track. From 1.00 to 1.034 the values are 100 and 103, the change 3 and the byte 6.
void PackedTrack::Add(const TrackSample& sample) {
  // A sample takes at most three ten-byte varints and its pose's byte.
  constexpr std::size_t kMaxSample = 3 * 10 + 1;
  // A new block is begun when the largest sample might not fit, so a sample lies in one block and
  // the reserved string never has to move.
  if (blocks_.empty() || blocks_.back().size() + kMaxSample > kBlockBytes) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlockBytes);
  }
  Writer w{blocks_.back()};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t q = Quantize(sample.at[i]);
    w.Varint(Zigzag(q - last_[i]));
    // Carried from block to block, so the blocks joined end to end read as one track.
    last_[i] = q;
  }
  w.Varint(sample.pose);
  ++count_;
}

std::size_t PackedTrack::bytes() const {
  std::size_t total = 0;
  for (const std::string& block : blocks_) total += block.size();
  return total;
}

void PackedTrack::Write(const std::function<void(std::string_view)>& out) const {
  std::string count;
  // The count is known only once the samples are in, yet the reader needs it first, so it is a
  // piece of its own ahead of the blocks.
  Writer{count}.Varint(count_);
  out(count);
  for (const std::string& block : blocks_) out(block);
}

std::string PackedTrack::Encoded() const {
  std::string out;
  Write([&out](std::string_view piece) { out += piece; });
  return out;
}

// An empty track gives a single zero byte, the count, not an empty string.
std::string EncodeTrack(const std::vector<TrackSample>& track) {
  PackedTrack packed;
  for (const TrackSample& sample : track) packed.Add(sample);
  return packed.Encoded();
}

namespace {

bool DecodeTrack(Reader& r, std::vector<TrackSample>& track) {
  const std::uint64_t count = r.Varint();
  // A sample takes at least four bytes: a count beyond that is damage, and within it the
  // track can be made its size at once rather than grown by doubling.
  if (!r.ok || count > (r.in.size() - r.at) / 4) return false;
  std::int64_t last[3] = {0, 0, 0};
  track.clear();
  track.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t n = 0; n < count && r.ok; ++n) {
    TrackSample sample;
    for (int i = 0; i < 3; ++i) {
      // The sum is kept in whole units and turned into a float afresh each time, so float errors
      // do not pile up over a long track.
      last[i] += Unzigzag(r.Varint());
      sample.at[i] = static_cast<float>(last[i]) * kTrackUnit;
    }
    const std::uint64_t pose = r.Varint();
    // Tested before it is narrowed to a byte, where 256 would turn into 0 and pass.
    if (pose > TrackSample::kSlide) return false;
    sample.pose = static_cast<std::uint8_t>(pose);
    track.push_back(sample);
  }
  return r.ok;
}

// ---- compression ----

std::string Compress(std::string_view raw) {
  // The most that this many bytes can come to, so the output cannot run out of room; size then
  // becomes the true length and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// As much as the bytes give; complete is set when the stream ended where it should.
std::string Inflate(std::string_view packed, std::size_t expected, bool& complete) {
  complete = false;
  // The whole result is made room for at once, which lets a single call to inflate do the work.
  std::string out(std::min(expected, kMaxStepBytes), '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  // Both are needed: a stream can end early with fewer bytes than the header states, and one that
  // holds more fills the buffer without reaching its end.
  complete = status == Z_STREAM_END && z.total_out == expected;
  // A stream cut short stops for lack of input, and what came out before that is kept.
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// ---- the header ----

nlohmann::json SettingsJson(const RecordingStart& s) {
  // Each setting is an array of key, type and value, so an int 3 is [key, "int", 3]. The type is
  // spelled out because a JSON number does not say which of the two number types it was.
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& [key, value] : s.settings) {
    switch (value.type) {
      case SettingsStore::Type::kInt: entries.push_back({key, "int", value.i}); break;
      case SettingsStore::Type::kFloat: entries.push_back({key, "float", value.f}); break;
      case SettingsStore::Type::kString: entries.push_back({key, "string", value.s}); break;
    }
  }
  return entries;
}

bool ReadSettings(const nlohmann::json& entries, RecordingStart& s) {
  if (!entries.is_array()) return false;
  for (const nlohmann::json& e : entries) {
    // The shape is checked before anything is taken out, so a malformed entry gives false.
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) return false;
    SettingsStore::Value value;
    const std::string type = e[1];
    if (type == "int" && e[2].is_number_integer()) {
      value.type = SettingsStore::Type::kInt;
      value.i = e[2].get<int>();
    } else if (type == "float" && e[2].is_number()) {
      // A whole number is accepted for a float too, as is_number holds for both.
      value.type = SettingsStore::Type::kFloat;
      value.f = e[2].get<float>();
    } else if (type == "string" && e[2].is_string()) {
      value.type = SettingsStore::Type::kString;
      value.s = e[2].get<std::string>();
    } else {
      return false;
    }
    s.settings.emplace_back(e[0].get<std::string>(), std::move(value));
  }
  return true;
}

// steps and raw are sizes before compression, the first without the tracks and the second with
// them; packed is the size after it, and crc is taken over the raw bytes. A best run that is not
// known is written as null.
nlohmann::json HeaderJson(const Recording& r, std::size_t steps, std::size_t raw,
                          std::size_t packed, std::uint32_t crc) {
  const RecordingStart& s = r.start;
  return {
      {"version", s.version},
      {"seed", s.seed},
      {"scene", s.scene},
      {"screen", {s.screenWidth, s.screenHeight}},
      {"date", s.date},
      {"ads", s.ads},
      {"gamesServices", s.gamesServices},
      {"lang", s.lang},
      {"network", s.network},
      {"settings", SettingsJson(s)},
      {"notifications", s.notifications},
      {"best", s.best.known ? nlohmann::json{{"score", s.best.score},
                                             {"distance", s.best.distance},
                                             {"pathSeed", s.best.pathSeed}}
                            : nlohmann::json(nullptr)},
      {"run",
       {{"startFrame", r.run.startFrame},
        {"endFrame", r.run.endFrame},
        {"score", r.run.score},
        {"distance", r.run.distance},
        {"pathSeed", r.run.pathSeed},
        {"endedBy", r.run.endedBy}}},
      {"body", {{"steps", steps}, {"bytes", raw}, {"packed", packed}, {"crc", crc}}},
  };
}

// Reads the header's fields; "" or what does not read.
struct BodySize {
  std::size_t steps = 0, raw = 0, packed = 0;
  std::uint32_t crc = 0;
};

std::string ReadHeader(const nlohmann::json& h, Recording& r, BodySize& size) {
  // A missing field makes at() throw and a wrong kind makes get() throw; the one catch below turns
  // either into text. r may be partly filled by then.
  try {
    RecordingStart& s = r.start;
    s.version = h.at("version").get<std::string>();
    s.seed = h.at("seed").get<std::uint64_t>();
    s.scene = h.at("scene").get<std::string>();
    s.screenWidth = h.at("screen").at(0).get<int>();
    s.screenHeight = h.at("screen").at(1).get<int>();
    s.date = h.at("date").get<std::string>();
    s.ads = h.at("ads").get<std::string>();
    s.gamesServices = h.at("gamesServices").get<std::string>();
    s.lang = h.at("lang").get<std::string>();
    s.network = h.at("network").get<bool>();
    if (!ReadSettings(h.at("settings"), s)) return "its settings do not read";
    s.notifications = h.at("notifications").get<std::string>();
    if (const nlohmann::json& best = h.at("best"); !best.is_null()) {
      s.best.known = true;
      s.best.score = best.at("score").get<int>();
      s.best.distance = best.at("distance").get<int>();
      s.best.pathSeed = best.at("pathSeed").get<std::uint64_t>();
    }
    const nlohmann::json& run = h.at("run");
    r.run.startFrame = run.at("startFrame").get<long long>();
    r.run.endFrame = run.at("endFrame").get<long long>();
    r.run.score = run.at("score").get<int>();
    r.run.distance = run.at("distance").get<int>();
    r.run.pathSeed = run.at("pathSeed").get<std::uint64_t>();
    r.run.endedBy = run.at("endedBy").get<std::string>();
    const nlohmann::json& body = h.at("body");
    size.steps = body.at("steps").get<std::size_t>();
    size.raw = body.at("bytes").get<std::size_t>();
    size.packed = body.at("packed").get<std::size_t>();
    size.crc = body.at("crc").get<std::uint32_t>();
  } catch (const nlohmann::json::exception& error) {
    return fmt::format("its header lacks a field or has one of the wrong kind ({})", error.what());
  }
  // The values are checked only after all fields have been read, so a header of the wrong shape is
  // reported as that first.
  if (r.start.scene != "boot" && r.start.scene != "game") return "its start scene is unknown";
  if (r.start.screenWidth <= 0 || r.start.screenHeight <= 0 || r.start.screenWidth > 16384 ||
      r.start.screenHeight > 16384)
    return "its screen size is out of range";
  // Holds the body to the limit before it is unpacked. The steps are the body's first part, so a
  // larger steps size would point past its end.
  if (size.raw > kMaxStepBytes || size.steps > size.raw)
    return "its body's sizes do not agree (damaged)";
  return {};
}

}  // namespace

void StepEncoder::Flush(std::string& out) {
  // Nothing waiting writes nothing, so flushing twice is harmless. A row of equal frames split by
  // a flush becomes two counts and reads the same.
  if (same_ == 0) return;
  Writer w{out};
  w.Byte(kSame);
  w.Varint(same_);
  same_ = 0;
}

void StepEncoder::Frame(const FrameInput& frame, std::string& out) {
  // An unchanged frame is only counted: 600 of them cost three bytes, the token and a two-byte
  // count. Until Flush they are not in out.
  if (frame == last_) {
    ++same_;
    return;
  }
  Flush(out);
  Writer w{out};
  WriteFrame(w, frame, last_);
  // Set after the write, which needs the old frame to compare with.
  last_ = frame;
}

void StepEncoder::Event(const RecordedEvent& event, std::string& out) {
  // The frames counted so far came before the event; without this they would be written after it
  // and a replay would run them in the wrong order.
  Flush(out);
  Writer w{out};
  WriteEvent(w, event);
}

// False means either the end or a bad step; failed() tells them apart. After a bad step it stays
// false.
bool StepDecoder::Next(RecordedStep& step) {
  if (failed_) return false;
  // The rest of a counted row is handed out one frame a call before more bytes are read.
  if (same_ > 0) {
    --same_;
    step = {true, last_, {}};
    return true;
  }
  if (at_ >= bytes_.size()) return false;
  Reader r{bytes_, at_};
  const std::uint8_t token = r.Byte();
  bool ok = false;
  if (token == kSame) {
    same_ = r.Varint();
    // A count of zero is never written, and taking one from it would wrap to an almost endless
    // row.
    ok = r.ok && same_ > 0;
    if (ok) {
      --same_;
      step = {true, last_, {}};
    }
  } else if (token == kFrame) {
    // Read into a copy, so a frame that fails halfway does not spoil the last good one.
    FrameInput next = last_;
    ok = ReadFrame(r, next);
    if (ok) last_ = next, step = {true, last_, {}};
  } else if (token == kEvent) {
    step = {false, {}, {}};
    ok = ReadEvent(r, step.event);
  } else if (token >= kStepsOnly) {
    // Token 20 is 4 steps, with everything else as in the last frame. This must be the same
    // product StepsOf compared with.
    last_.frameTime = static_cast<double>(token - kStepsOnly) * kTimeStep;
    step = {true, last_, {}};
    ok = true;
  }
  // The reader has its own position, so it is carried back for the next call.
  at_ = r.at;
  failed_ = !ok;
  return ok;
}

std::string EncodeSteps(const std::vector<RecordedStep>& steps) {
  std::string out;
  StepEncoder encoder;
  for (const RecordedStep& step : steps) {
    if (step.isFrame) {
      encoder.Frame(step.frame, out);
    } else {
      encoder.Event(step.event, out);
    }
  }
  // Without this, equal frames at the very end would be lost.
  encoder.Flush(out);
  return out;
}

// On damage it returns false, but the steps before the bad one are already in the vector.
bool DecodeSteps(std::string_view bytes, std::vector<RecordedStep>& steps) {
  StepDecoder decoder(bytes);
  RecordedStep step;
  while (decoder.Next(step)) steps.push_back(step);
  return !decoder.failed();
}

std::uint32_t CheckSum(std::string_view bytes, std::uint32_t crc) {
  // Passing the sum of one piece in as crc continues it, so pieces summed in order give the sum of
  // the whole.
  return static_cast<std::uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string RecordingFront(const Recording& recording, std::size_t stepBytes, std::size_t bodyBytes,
                           std::size_t packedBytes, std::uint32_t crc) {
  std::string front(kMagic);
  // dump() without an indent writes one line and escapes newlines inside strings, so the first
  // newline after the magic line ends the header.
  front += HeaderJson(recording, stepBytes, bodyBytes, packedBytes, crc).dump();
  front += '\n';
  return front;
}

std::string WriteRecordingPacked(const Recording& recording, std::string_view packed,
                                 std::size_t stepBytes, std::size_t bodyBytes, std::uint32_t crc) {
  std::string file = RecordingFront(recording, stepBytes, bodyBytes, packed.size(), crc);
  file += packed;
  return file;
}

std::string WriteRecording(const Recording& recording) {
  // The order ReadBody and ReadRecordingSummary count on; the reader knows only where the steps
  // end.
  const std::string body =
      recording.steps + EncodeTrack(recording.run.track) + EncodeTrack(recording.run.raced);
  return WriteRecordingPacked(recording, Compress(body), recording.steps.size(), body.size(),
                              CheckSum(body));
}

namespace {

// The body's parts into the recording; "" or what is wrong. A body cut short keeps what reads.
std::string ReadBody(std::string body, const BodySize& size, bool cut, Recording& r) {
  const std::size_t steps = std::min(size.steps, body.size());
  if (!cut) {
    // One reader runs through both tracks, so the second begins where the first ended. In a body
    // cut short the tracks may be missing, so they are left empty.
    Reader tracks{std::string_view(body).substr(steps)};
    if (!DecodeTrack(tracks, r.run.track) || !DecodeTrack(tracks, r.run.raced))
      return "its run's track does not read (damaged)";
  }
  // The steps are most of the body: keep its bytes rather than copy them.
  body.resize(steps);
  r.steps = std::move(body);
  // Steps cut off in the middle would fail below; ReadableFrames sorts them out instead.
  if (cut) return {};
  // Every step must read, but none is kept: a long launch's recording holds millions of them.
  StepDecoder decoder(r.steps);
  RecordedStep step;
  while (decoder.Next(step)) {
  }
  if (decoder.failed()) return "its frames do not read (damaged)";
  return {};
}

// Frames that read from the start of the steps; a damaged tail is cut off.
long long ReadableFrames(std::string& steps) {
  StepDecoder decoder(steps);
  RecordedStep step;
  long long frames = 0;
  std::vector<RecordedStep> kept;
  while (decoder.Next(step)) frames += step.isFrame ? 1 : 0;
  // Either all steps read or the cut fell between two of them, so the bytes stay as they are.
  if (!decoder.failed()) return frames;
  // Re-encode what read, so that the replay never meets the bad step.
  StepDecoder again(steps);
  while (again.Next(step)) kept.push_back(step);
  // Only now may the bytes be replaced, since both decoders read from them.
  steps = EncodeSteps(kept);
  return frames;
}

}  // namespace

namespace {

// The magic line and the header of a file's first bytes (all of them, or at least the magic
// line and kMaxHeaderBytes more): "" or why the file cannot be read; bodyAt is where its body
// begins.
std::string ReadFront(std::string_view bytes, std::string_view version, Recording& recording,
                      BodySize& size, std::size_t& bodyAt) {
  if (!bytes.starts_with(kMagic)) {
    // Too few bytes that still match the beginning, even none at all, count as cut short rather
    // than as another kind of file.
    const bool prefix = bytes.size() < kMagic.size() && kMagic.starts_with(bytes);
    return prefix ? "it is cut short before its header" : "it is not a Meadow Dash replay";
  }
  bytes.remove_prefix(kMagic.size());
  const std::size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos || lineEnd > kMaxHeaderBytes) {
    // No newline within the limit means that the file ended early; a line longer than the limit
    // counts as damage.
    return lineEnd == std::string_view::npos && bytes.size() <= kMaxHeaderBytes
               ? "it is cut short in its header"
               : "its header does not read (damaged)";
  }
  const nlohmann::json header =
      nlohmann::json::parse(bytes.substr(0, lineEnd), nullptr, /*allow_exceptions=*/false);
  if (header.is_discarded() || !header.is_object()) return "its header does not read (damaged)";
  if (std::string why = ReadHeader(header, recording, size); !why.empty()) return why;
  // The match must be exact. It comes after the header has been read, so that the message can name
  // both builds.
  if (recording.start.version != version) {
    return fmt::format("it was recorded by build {} and this is build {}", recording.start.version,
                       version);
  }
  // Counted from the start of the file, though bytes has lost its magic line: with that 21 bytes
  // long and the newline 500 further on, the body begins at 522.
  bodyAt = kMagic.size() + lineEnd + 1;
  return {};
}

}  // namespace

RecordingRead ReadRecording(std::string_view bytes, std::string_view version) {
  RecordingRead result;
  Recording recording;
  BodySize size;
  std::size_t bodyAt = 0;
  result.error = ReadFront(bytes, version, recording, size, bodyAt);
  if (!result.error.empty()) return result;
  const std::string_view rest = bytes.substr(bodyAt);
  // The header states the packed size, which sorts files three ways: longer is damage, shorter is
  // cut, and equal must pass every check.
  if (rest.size() > size.packed) {
    result.error = "it has bytes after its end (damaged)";
    return result;
  }
  const bool cut = rest.size() < size.packed;
  bool complete = false;
  std::string body = Inflate(rest, size.raw, complete);
  // The sum covers the whole body, so it can say nothing about one cut short.
  if (!cut && (!complete || CheckSum(body) != size.crc)) {
    result.error = "its body does not match its check sum (damaged)";
    return result;
  }
  if (std::string why = ReadBody(std::move(body), size, cut, recording); !why.empty()) {
    result.error = why;
    return result;
  }
  if (cut) {
    const long long frames = ReadableFrames(recording.steps);
    // Events alone do not make a replay.
    if (frames == 0) {
      result.error = "it is cut short before its first frame";
      return result;
    }
    result.warning = fmt::format("it is cut short ({} of {} bytes): it plays {} of its {} frames",
                                 rest.size(), size.packed, frames, recording.run.endFrame);
  }
  result.recording = std::move(recording);
  return result;
}

RecordingRead ReadRecordingFile(const std::filesystem::path& file, std::string_view version) {
  std::string bytes, error;
  switch (ReadRegularFile(file, kMaxFileBytes, bytes, error)) {
    case FileRead::kRead: return ReadRecording(bytes, version);
    // Here the text is set locally; a refused file keeps the one ReadRegularFile gave.
    case FileRead::kMissing: error = "there is no such file"; break;
    case FileRead::kRefused: break;
  }
  RecordingRead result;
  result.error = fmt::format("it cannot be read ({})", error);
  return result;
}

namespace {

// A regular file read a piece at a time (opened without waiting, as ReadRegularFile does).
class FileStream {
 public:
  explicit FileStream(const std::filesystem::path& file) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer; this way it opens and the
    // check for a regular file turns it down.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno == ENOENT ? "there is no such file"
                               : fmt::format("'{}': {}", file.string(), std::strerror(errno));
      return;
    }
    struct stat info {};
    // Asks about the open file rather than the path, so the file checked is the one read even if
    // the path changes meanwhile.
    if (fstat(fd_, &info) != 0) {
      error_ = fmt::format("'{}': {}", file.string(), std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
      error_ = fmt::format("'{}' is not a regular file", file.string());
    } else if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
      error_ =
          fmt::format("'{}' is larger than the {} bytes allowed", file.string(), kMaxFileBytes);
    } else {
      size_ = static_cast<std::size_t>(info.st_size);
    }
  }
  ~FileStream() {
    // A file refused after opening is still open, so it is closed here as well.
    if (fd_ >= 0) ::close(fd_);
  }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  const std::string& error() const { return error_; }
  std::size_t size() const { return size_; }
  // Appends up to max bytes; false at the end of the file or on an error.
  bool Read(std::string& out, std::size_t max) {
    if (!error_.empty()) return false;
    const std::size_t at = out.size();
    // Makes room for a full piece, reads into it and then trims to what came, so bytes already in
    // out are kept. A read broken off by a signal is tried again.
    out.resize(at + max);
    ssize_t n = 0;
    do {
      n = ::read(fd_, out.data() + at, max);
    } while (n < 0 && errno == EINTR);
    out.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) error_ = std::strerror(errno);
    return n > 0;
  }

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::string error_;
};

}  // namespace

// Checks a whole file while holding only a piece of its body at a time. The recording it returns
// has no steps, and its tracks are empty unless withTracks is set. Unlike ReadRecording, it treats
// a file cut short as an error.
RecordingRead ReadRecordingSummary(const std::filesystem::path& file, std::string_view version,
                                   bool withTracks) {
  constexpr std::size_t kPiece = 64 * 1024;
  RecordingRead result;
  FileStream in(file);
  std::string bytes;
  // The front: up to the header's end, or as much as ReadRecording would look at for it.
  while (in.error().empty() && bytes.size() <= kMagic.size() + kMaxHeaderBytes &&
         (bytes.size() < kMagic.size() || bytes.find('\n', kMagic.size()) == std::string::npos)) {
    if (!in.Read(bytes, kPiece)) break;
  }
  if (!in.error().empty()) {
    result.error = fmt::format("it cannot be read ({})", in.error());
    return result;
  }
  Recording recording;
  BodySize size;
  std::size_t bodyAt = 0;
  result.error = ReadFront(bytes, version, recording, size, bodyAt);
  if (!result.error.empty()) return result;
  // The guard keeps the unsigned subtraction from wrapping.
  const std::size_t rest = in.size() > bodyAt ? in.size() - bodyAt : 0;
  if (rest > size.packed) {
    result.error = "it has bytes after its end (damaged)";
    return result;
  }
  if (rest < size.packed) {
    result.error = fmt::format("it is cut short ({} of {} bytes)", rest, size.packed);
    return result;
  }
  // The body streams through inflate and the check sum; only the tracks after the steps are
  // kept, when asked for.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    result.error = "its body cannot be unpacked";
    return result;
  }
  // Reading the front took whole pieces, so the start of the body is often in bytes already and
  // must go through inflate first.
  std::string input = bytes.substr(bodyAt), tracks;
  std::string output(kPiece, '\0');
  std::size_t total = 0;
  std::uint32_t crc = 0;
  int status = Z_OK;
  bool more = true;
  // Stops once more comes out than the header states, so a small file cannot go on unpacking
  // without end.
  while (status == Z_OK && total <= size.raw) {
    // Refilled only when used up; more turns false at the end of the file or on an error.
    if (input.empty() && more) more = in.Read(input, kPiece);
    z.next_in = reinterpret_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = reinterpret_cast<Bytef*>(output.data());
    z.avail_out = static_cast<uInt>(output.size());
    status = inflate(&z, Z_NO_FLUSH);
    const std::size_t made = output.size() - z.avail_out;
    // Inflate may stop with input left when its output is full; what it has not taken stays for
    // the next round.
    input.erase(0, input.size() - z.avail_in);
    // Bytes past the stated size stay out of the sum and the tracks; total still counts them, so
    // the check at the end fails.
    const std::string_view piece(output.data(),
                                 std::min(made, size.raw - std::min(total, size.raw)));
    crc = CheckSum(piece, crc);
    if (withTracks && total + piece.size() > size.steps) {
      // With 100000 bytes of steps and pieces of 65536, the second piece holds 34464 bytes of
      // steps and the tracks begin right after them.
      const std::size_t from = total < size.steps ? size.steps - total : 0;
      tracks.append(piece.substr(from));
    }
    total += made;
    // This status only says that no progress was possible in that call. It ends the loop when no
    // input is left and none can come, and the file then counts as damaged.
    if (status == Z_BUF_ERROR && (more || !input.empty())) status = Z_OK;
  }
  inflateEnd(&z);
  // The stream must have ended by itself, with the stated size and the stated sum.
  if (status != Z_STREAM_END || total != size.raw || crc != size.crc) {
    result.error = "its body does not match its check sum (damaged)";
    return result;
  }
  if (withTracks) {
    Reader r{tracks};
    if (!DecodeTrack(r, recording.run.track) || !DecodeTrack(r, recording.run.raced)) {
      result.error = "its run's track does not read (damaged)";
      return result;
    }
  }
  result.recording = std::move(recording);
  return result;
}

}  // namespace engine
