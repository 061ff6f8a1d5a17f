#include "platform/input/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/files.h"
#include "platform/input/recorder.h"
#include "platform/prefs/atomic_file.h"

namespace {

using engine::FrameInput;
using engine::RecordedEvent;
using engine::RecordedStep;
using engine::Touch;
using engine::TouchPhase;

RecordedStep FrameStep(double dt, std::vector<Touch> touches = {}, glm::vec3 tilt = {0, 0, -1}) {
  RecordedStep step;
  step.frame.frameTime = dt;
  step.frame.input.touches = std::move(touches);
  step.frame.input.acceleration = tilt;
  step.frame.screenWidth = 1080;
  step.frame.screenHeight = 1920;
  return step;
}

RecordedStep EventStep(RecordedEvent::Kind kind, std::string text = {}) {
  RecordedStep step;
  step.isFrame = false;
  step.event.kind = kind;
  if (kind == RecordedEvent::Kind::kCommand) {
    step.event.text = std::move(text);
    step.event.line = 41;
  } else if (kind != RecordedEvent::Kind::kAdClose) {
    step.event.pointer = 3;
    step.event.point = {540.25f, 960.0f};
    step.event.screen = {1080.0f, 1920.0f};
  }
  return step;
}

// A swipe as a device gives it: down, moves whose change since the last frame is not simply
// where the finger went (two moves in one frame), a lift; keys, a click, a tilt, a resize.
std::vector<RecordedStep> PlayedSteps() {
  const double dt = 1.0 / 60.0;
  std::vector<RecordedStep> steps;
  for (int i = 0; i < 30; ++i) steps.push_back(FrameStep(dt));
  steps.push_back(EventStep(RecordedEvent::Kind::kPointerDown));
  steps.push_back(EventStep(RecordedEvent::Kind::kPointerUp));
  steps.push_back(EventStep(RecordedEvent::Kind::kCommand, "press _GameManager.PlayGame"));
  steps.push_back(FrameStep(dt, {{0, TouchPhase::kBegan, {540.0f, 900.0f}, {0.0f, 0.0f}}}));
  steps.push_back(FrameStep(dt, {{0, TouchPhase::kMoved, {540.0f, 1000.5f}, {0.0f, 100.5f}}}));
  steps.push_back(FrameStep(dt, {{0, TouchPhase::kMoved, {541.0f, 1100.0f}, {3.0f, 7.0f}}}));
  steps.push_back(FrameStep(dt, {{0, TouchPhase::kStationary, {541.0f, 1100.0f}, {0.0f, 0.0f}},
                                 {4, TouchPhase::kBegan, {10.0f, 10.0f}, {0.0f, 0.0f}}}));
  steps.push_back(FrameStep(dt, {{0, TouchPhase::kEnded, {541.0f, 1100.0f}, {0.0f, 0.0f}}}));
  RecordedStep keys = FrameStep(0.05, {}, {0.3f, 0.0f, -0.95f});
  keys.frame.input.keyDown[2] = keys.frame.input.keyHeld[2] = true;
  keys.frame.input.mouseDown[1] = true;
  keys.frame.input.keyDown[7] = true;
  keys.frame.input.namedKeyDown = "Space";
  keys.frame.screenWidth = 540;
  steps.push_back(keys);
  steps.push_back(EventStep(RecordedEvent::Kind::kAdClose));
  steps.push_back(EventStep(RecordedEvent::Kind::kPointerMove));
  for (int i = 0; i < 5; ++i) steps.push_back(FrameStep(dt));
  // The window's frame times, whole steps of real time, and one that is not.
  for (int n : {4, 5, 4, 3}) steps.push_back(FrameStep(n * (1.0 / 240.0)));
  steps.push_back(FrameStep(0.0123456789));
  return steps;
}

TEST(RecordedSteps, ReadBackAsWritten) {
  const std::vector<RecordedStep> steps = PlayedSteps();
  std::vector<RecordedStep> read;
  ASSERT_TRUE(engine::DecodeSteps(engine::EncodeSteps(steps), read));
  ASSERT_EQ(read.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(read[i], steps[i]) << "step " << i;
}

// An hour of a player holding still costs a few bytes, not a record a frame.
TEST(RecordedSteps, EqualFramesCostACount) {
  std::vector<RecordedStep> steps(216000, FrameStep(1.0 / 60.0));
  const std::string bytes = engine::EncodeSteps(steps);
  EXPECT_LT(bytes.size(), 40u);
  std::vector<RecordedStep> read;
  ASSERT_TRUE(engine::DecodeSteps(bytes, read));
  EXPECT_EQ(read.size(), steps.size());
}

TEST(RecordedSteps, BadBytesStopTheReading) {
  const std::string bytes = engine::EncodeSteps(PlayedSteps());
  const std::vector<std::string> bad = {
      std::string(1, '\x09'),                    // no such step
      bytes.substr(0, bytes.find("press") + 3),  // a step cut in two
      std::string("\x03\x04\x05", 3) + "ab",     // a command longer than its bytes
  };
  for (const std::string& b : bad) {
    std::vector<RecordedStep> read;
    EXPECT_FALSE(engine::DecodeSteps(b, read)) << testing::PrintToString(b);
  }
}

engine::Recording SomeRecording() {
  engine::Recording r;
  r.start.version = "1.2.3";
  r.start.seed = 18446744073709551615ull;
  r.start.scene = "boot";
  r.start.screenWidth = 540;
  r.start.screenHeight = 960;
  r.start.date = "2026-03-01T10:00:00";
  r.start.ads = "norewarded";
  r.start.lang = "Arabic";
  r.start.network = true;
  r.start.settings = {{"Coins", {engine::SettingsStore::Type::kInt, 250, 0.0f, ""}},
                      {"Volume", {engine::SettingsStore::Type::kFloat, 0, 0.75f, ""}},
                      {"Language", {engine::SettingsStore::Type::kString, 0, 0.0f, "Arabic"}}};
  r.start.notifications = "{\"pending\":[]}";
  r.start.best = {true, 5000, 1200, 12345678901234567ull};
  r.run = {31,
           36,
           1880,
           420,
           99,
           "gameover",
           {{{0.25f, 0.0f, 0.0f}, engine::TrackSample::kRun},
            {{-0.5f, 1.37f, 2.5f}, engine::TrackSample::kJump},
            {{-0.5f, 0.0f, 5.25f}, engine::TrackSample::kSlide}},
           {{{1.0f, 0.0f, 0.0f}, engine::TrackSample::kRun},
            {{1.0f, 1.1f, 3.0f}, engine::TrackSample::kJump}}};
  r.steps = engine::EncodeSteps(PlayedSteps());
  return r;
}

TEST(RecordingFile, ReadsBackWhole) {
  const engine::Recording r = SomeRecording();
  const engine::RecordingRead read = engine::ReadRecording(engine::WriteRecording(r), "1.2.3");
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.warning, "");
  EXPECT_EQ(*read.recording, r);
}

// Whatever is wrong with a file, it is named, and nothing of it plays.
TEST(RecordingFile, RefusesWhatCannotPlay) {
  const std::string good = engine::WriteRecording(SomeRecording());
  const std::size_t body = good.find('\n', good.find('\n') + 1) + 1;
  std::string flipped = good;
  flipped[body + (good.size() - body) / 2] ^= 0x55;
  std::string header = good;
  header.replace(header.find("\"seed\""), 6, "\"seeds\"");
  const struct {
    const char* what;
    std::string bytes;
    std::string version;
    const char* says;
  } cases[] = {
      {"another build", good, "1.2.4", "recorded by build 1.2.3 and this is build 1.2.4"},
      {"not a replay", "PNG\r\n", "1.2.3", "not a Meadow Dash replay"},
      {"empty", "", "1.2.3", "cut short before its header"},
      {"cut in its header", good.substr(0, body - 30), "1.2.3", "cut short in its header"},
      {"a field missing", header, "1.2.3", "lacks a field"},
      {"a byte changed", flipped, "1.2.3", "damaged"},
      {"bytes added", good + "x", "1.2.3", "bytes after its end"},
      {"cut before a frame", good.substr(0, body + 2), "1.2.3", "cut short before its first frame"},
  };
  for (const auto& c : cases) {
    const engine::RecordingRead read = engine::ReadRecording(c.bytes, c.version);
    EXPECT_FALSE(read.recording) << c.what;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << c.what << ": " << read.error;
  }
}

// A file cut short plays the frames it still holds, and says so.
TEST(RecordingFile, CutShortPlaysWhatItHolds) {
  engine::Recording r = SomeRecording();
  std::vector<RecordedStep> many;
  for (int i = 0; i < 4000; ++i)
    many.push_back(FrameStep(1.0 / 60.0, {}, {static_cast<float>(i % 97) / 97.0f, 0.0f, -1.0f}));
  r.steps = engine::EncodeSteps(many);
  const std::string file = engine::WriteRecording(r);
  const engine::RecordingRead read =
      engine::ReadRecording(file.substr(0, file.size() - 200), "1.2.3");
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_NE(read.warning.find("cut short"), std::string::npos) << read.warning;
  std::vector<RecordedStep> steps;
  ASSERT_TRUE(engine::DecodeSteps(read.recording->steps, steps));
  ASSERT_GT(steps.size(), 100u);
  ASSERT_LT(steps.size(), many.size());
  for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], many[i]) << "step " << i;
}

// A summary (a best run's score, its ghost's track) reads the header and the tracks and checks
// the body against its check sum as it streams, never holding it whole; a file damaged
// anywhere, cut short or of another build does not read.
TEST(RecordingFile, ASummaryReadsTheRunAndChecksTheWholeBody) {
  engine::Recording r = SomeRecording();
  // Frames that hardly compress, so that the body streams through in many pieces.
  std::vector<RecordedStep> many;
  std::uint32_t noise = 12345;
  for (int i = 0; i < 40000; ++i) {
    noise = noise * 1664525u + 1013904223u;
    many.push_back(FrameStep(1.0 / 60.0, {}, {static_cast<float>(noise >> 8) / 65536.0f, 0, -1}));
  }
  r.steps = engine::EncodeSteps(many);
  for (int i = 0; i < 3000; ++i)
    r.run.track.push_back({{0.01f * static_cast<float>(i % 300), 0.0f, 0.5f * i}, 0});
  const std::string good = engine::WriteRecording(r);
  const std::size_t body = good.find('\n', good.find('\n') + 1) + 1;
  ASSERT_GT(good.size() - body, 150'000u);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("summary-" + std::to_string(::getpid()) + ".mdreplay");
  auto summaryOf = [&file](const std::string& bytes, bool withTracks) {
    std::filesystem::remove(file);
    if (!bytes.empty()) engine::WriteFileAtomically(file, bytes);
    return engine::ReadRecordingSummary(file, "1.2.3", withTracks);
  };
  for (const bool withTracks : {false, true}) {
    SCOPED_TRACE(withTracks);
    const engine::RecordingRead read = summaryOf(good, withTracks);
    ASSERT_TRUE(read.recording) << read.error;
    engine::Recording expected = r;
    expected.steps.clear();
    if (!withTracks) expected.run.track.clear(), expected.run.raced.clear();
    EXPECT_EQ(*read.recording, expected);
    // The tracks as a whole read gives them, centimetres and all.
    if (withTracks) {
      EXPECT_EQ(read.recording->run.track,
                engine::ReadRecording(good, "1.2.3").recording->run.track);
    }
  }
  std::string early = good, late = good;
  early[body + 10] ^= 0x55;
  late[good.size() - 3] ^= 0x55;
  std::string header = good;
  header.replace(header.find("\"seed\""), 6, "\"seeds\"");
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"a byte changed early in the body", early, "damaged"},
      {"a byte changed at the body's end", late, "damaged"},
      {"a field missing", header, "lacks a field"},
      {"bytes added", good + "x", "bytes after its end"},
      {"cut short", good.substr(0, good.size() - 1000), "cut short"},
      {"cut in its header", good.substr(0, body - 30), "cut short in its header"},
      {"not a replay", "PNG\r\n", "not a Meadow Dash replay"},
      {"no file", "", "no such file"},
  };
  for (const auto& c : cases) {
    const engine::RecordingRead read = summaryOf(c.bytes, true);
    EXPECT_FALSE(read.recording) << c.what;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << c.what << ": " << read.error;
  }
  const std::string other = engine::WriteRecording(r);
  engine::WriteFileAtomically(file, other);
  EXPECT_NE(engine::ReadRecordingSummary(file, "1.2.4").error.find("recorded by build 1.2.3"),
            std::string::npos);
  std::filesystem::remove(file);
}

class RecorderFiles : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("recorder-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    recorder_.SetFolder(folder_);
    engine::RecordingStart start;
    start.version = "9.9";
    recorder_.Start(start);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A run of a few frames, a tap in it, ended with this score and written at its frame's end.
  void PlayRun(int score, bool counted = true) {
    recorder_.BeginRun(7);
    engine::InputState input;
    input.acceleration = {score * 0.001f, 0.0f, -1.0f};
    recorder_.Frame(1.0 / 60.0, input, 1080, 1920);
    RecordedEvent tap = EventStep(RecordedEvent::Kind::kPointerDown).event;
    recorder_.Event(tap);
    recorder_.Frame(1.0 / 60.0, input, 1080, 1920);
    recorder_.EndRun(score, score / 4, counted ? "gameover" : "menu", counted);
    recorder_.FrameEnded();
  }
  // The best file's score, -1 without one.
  int BestFileScore() {
    const auto best = engine::ReadRecordingFile(folder_ / engine::Recorder::kBestFile, "9.9");
    return best.recording ? best.recording->run.score : -1;
  }

  std::filesystem::path folder_;
  engine::Recorder recorder_;
};

// The last ten runs are kept, and the best by score beside them, replaced when beaten.
TEST_F(RecorderFiles, KeepsTheLastTenAndTheBest) {
  const std::vector<int> scores = {50, 900, 10, 20, 30, 40, 60, 70, 80, 90, 100, 110};
  for (int score : scores) PlayRun(score);
  const std::vector<std::filesystem::path> runs = engine::RunFiles(folder_);
  ASSERT_EQ(runs.size(), 10u);
  EXPECT_EQ(runs.front().filename(), "run-000012.mdreplay");
  EXPECT_EQ(runs.back().filename(), "run-000003.mdreplay");
  const auto best = engine::ReadRecordingFile(folder_ / engine::Recorder::kBestFile, "9.9");
  ASSERT_TRUE(best.recording) << best.error;
  EXPECT_EQ(best.recording->run.score, 900);
  PlayRun(901);
  EXPECT_EQ(
      engine::ReadRecordingFile(folder_ / engine::Recorder::kBestFile, "9.9").recording->run.score,
      901);
}

// The best run is the one whose score the game's best score holds: a run given up (its
// score not counted) becomes the best only when the next counted end takes its score in.
TEST_F(RecorderFiles, TheBestRunIsTheOneTheGamesBestScoreHolds) {
  struct Run {
    int score;
    bool counted;
  };
  const struct {
    const char* what;
    std::vector<Run> runs;
    int best;  // the best run's score afterwards, -1: none
  } cases[] = {
      {"a run given up alone", {{900, false}}, -1},
      {"given up, then a lower game over", {{900, false}, {50, true}}, 900},
      {"given up twice, then a game over", {{300, false}, {900, false}, {50, true}}, 900},
      {"a game over, then a higher run given up", {{100, true}, {900, false}}, 100},
      {"given up, then a higher game over", {{300, false}, {400, true}}, 400},
      {"a game over, given up lower, a lower game over",
       {{500, true}, {300, false}, {50, true}},
       500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const Run& run : c.runs) PlayRun(run.score, run.counted);
    EXPECT_EQ(BestFileScore(), c.best);
    EXPECT_EQ(recorder_.best().known ? recorder_.best().score : -1, c.best);
    if (c.best < 0) continue;
    const auto best = engine::ReadRecordingFile(folder_ / engine::Recorder::kBestFile, "9.9");
    EXPECT_EQ(best.recording->run.distance, c.best / 4);  // that run's own file
  }
}

// A best file an older rule kept that scored more than the game's best score is not the best
// run; one the game's best holds stays.
TEST_F(RecorderFiles, ABestFileAboveTheGamesBestScoreIsForgotten) {
  PlayRun(900);
  engine::RecordingStart start;
  start.version = "9.9";
  for (const int gamesBest : {900, 140}) {
    SCOPED_TRACE(gamesBest);
    // The next launch.
    recorder_.SetFolder(folder_);
    recorder_.Start(start);
    ASSERT_TRUE(recorder_.best().known);
    recorder_.ForgetBestAbove(gamesBest);
    EXPECT_EQ(recorder_.best().known, gamesBest == 900);
    EXPECT_EQ(recorder_.start().best.known, gamesBest == 900);
  }
  EXPECT_EQ(BestFileScore(), 900);
  PlayRun(60);
  EXPECT_EQ(BestFileScore(), 60);
  EXPECT_EQ(recorder_.best().score, 60);
}

// A best file that does not read whole is replaced by the next counted run, whatever score
// its header claims; one that reads stays until it is beaten.
TEST_F(RecorderFiles, ADamagedBestFileIsReplaced) {
  const std::filesystem::path best = folder_ / engine::Recorder::kBestFile;
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    TearDown();
    SetUp();
    PlayRun(900);
    std::string bytes, error;
    ASSERT_EQ(engine::ReadRegularFile(best, 1 << 20, bytes, error), engine::FileRead::kRead);
    if (damaged) bytes[bytes.size() - 2] ^= 0x55;
    ASSERT_EQ(engine::WriteFileAtomically(best, bytes), "");
    // The next launch reads the best file's header at its start.
    recorder_.SetFolder(folder_);
    engine::RecordingStart start;
    start.version = "9.9";
    recorder_.Start(start);
    EXPECT_EQ(recorder_.best().known, !damaged);
    PlayRun(60);
    EXPECT_EQ(BestFileScore(), damaged ? 60 : 900);
  }
}

// A long run's steps and track (both kept in blocks) and the track it raced read back from
// its file: every frame's input as it was, the tracks to the centimetre, sample for sample.
TEST_F(RecorderFiles, ALongRunsStepsAndTracksReadBackWhole) {
  std::vector<engine::TrackSample> track, raced;
  for (int i = 0; i < 12000; ++i) {
    const float t = 0.1f * static_cast<float>(i);
    track.push_back({{2.0f * std::sin(t), i % 50 < 10 ? 1.3f : 0.0f, 35.0f * t},
                     static_cast<std::uint8_t>(i % 3)});
    if (i % 4 == 0)
      raced.push_back({{-1.0f, 0.5f, -20000.0f + 9.0f * t}, engine::TrackSample::kJump});
  }
  recorder_.BeginRun(5);
  recorder_.SetRacedTrack(raced);
  engine::InputState input;
  std::vector<glm::vec3> tilts;  // tilts that hardly compress: the steps fill blocks
  std::uint32_t noise = 99;
  for (const engine::TrackSample& sample : track) {
    for (int axis = 0; axis < 3; ++axis) {
      noise = noise * 1664525u + 1013904223u;
      input.acceleration[axis] = static_cast<float>(noise) / 4294967296.0f;
    }
    tilts.push_back(input.acceleration);
    recorder_.Frame(1.0 / 60.0, input, 1080, 1920);
    recorder_.AddTrackSample(sample);
  }
  recorder_.EndRun(10, 2, "gameover");
  recorder_.FrameEnded();
  ASSERT_GT(recorder_.packedBytes(), std::size_t{2} * 64 * 1024);
  const auto read = engine::ReadRecordingFile(recorder_.lastFile(), "9.9");
  ASSERT_TRUE(read.recording) << read.error;
  std::vector<RecordedStep> steps;
  ASSERT_TRUE(engine::DecodeSteps(read.recording->steps, steps));
  ASSERT_EQ(steps.size(), tilts.size());
  for (std::size_t i = 0; i < steps.size(); ++i)
    ASSERT_EQ(steps[i].frame.input.acceleration, tilts[i]) << "frame " << i;
  for (const auto& [wrote, got] : {std::pair{&track, &read.recording->run.track},
                                   std::pair{&raced, &read.recording->run.raced}}) {
    ASSERT_EQ(got->size(), wrote->size());
    for (std::size_t i = 0; i < wrote->size(); ++i) {
      for (int axis = 0; axis < 3; ++axis)
        ASSERT_NEAR((*got)[i].at[axis], (*wrote)[i].at[axis], 0.0051f) << i << " " << axis;
      ASSERT_EQ((*got)[i].pose, (*wrote)[i].pose) << i;
    }
  }
}

// Each file holds the launch from its first frame to the end of its run, and recording goes
// on after a file is written.
TEST_F(RecorderFiles, AFileHoldsTheLaunchUpToItsRun) {
  PlayRun(10);
  PlayRun(20);
  const auto read = engine::ReadRecordingFile(recorder_.lastFile(), "9.9");
  ASSERT_TRUE(read.recording) << read.error;
  const engine::RecordedRun& run = read.recording->run;
  EXPECT_EQ(run.startFrame, 3);
  EXPECT_EQ(run.endFrame, 4);
  EXPECT_EQ(run.endedBy, "gameover");
  std::vector<RecordedStep> steps;
  ASSERT_TRUE(engine::DecodeSteps(read.recording->steps, steps));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_FALSE(steps[1].isFrame);
  EXPECT_FLOAT_EQ(steps[5].frame.input.acceleration.x, 0.02f);
}

// The pause menu's Restart ends a run and begins the next in one frame: the ended run's file
// still waits for the frame's end, and the next run goes on from the frame after.
TEST_F(RecorderFiles, ARunEndedAndBegunInOneFrameKeepsBoth) {
  engine::InputState input;
  recorder_.BeginRun(1);
  recorder_.Frame(1.0 / 60.0, input, 1080, 1920);
  recorder_.EndRun(300, 75, "restart");
  recorder_.BeginRun(2);
  recorder_.FrameEnded();
  recorder_.Frame(1.0 / 60.0, input, 1080, 1920);
  recorder_.EndRun(40, 10, "gameover");
  recorder_.FrameEnded();
  const std::vector<std::filesystem::path> runs = engine::RunFiles(folder_);
  ASSERT_EQ(runs.size(), 2u);
  const auto first = engine::ReadRecordingFile(runs.back(), "9.9");
  const auto second = engine::ReadRecordingFile(runs.front(), "9.9");
  ASSERT_TRUE(first.recording && second.recording);
  EXPECT_EQ(first.recording->run.endedBy, "restart");
  EXPECT_EQ(first.recording->run.pathSeed, 1u);
  EXPECT_EQ(first.recording->run.endFrame, 1);
  EXPECT_EQ(second.recording->run.startFrame, 2);
  EXPECT_EQ(second.recording->run.pathSeed, 2u);
  EXPECT_EQ(second.recording->run.score, 40);
}

}  // namespace
