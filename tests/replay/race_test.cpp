// Racing the best run: the race goes down the best run's own path with her ghost moving as
// she moved, the ghost touches nothing, the flags stand at the right distance, and a race that
// scores more becomes the best run.
#include "replay/race.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/layout.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "replay/run_recording.h"
#include "run/player_save_me.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"

namespace game::testing {
namespace {

class RaceTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() /
              ("race-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    engine::RecordingStart start;
    start.version = "9.9";
    runtime_->recorder().Start(start);
    runtime_->recorder().SetFolder(folder_);
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    std::filesystem::remove_all(folder_);
  }

  RunGhost& race() { return *RunGhost::instance; }
  glm::vec3 Her() { return race().body->transform().position(); }
  engine::RecordingRead Best() {
    return engine::ReadRecordingFile(folder_ / engine::Recorder::kBestFile, "9.9");
  }

  // Plays the run under way for the given time, tilting as tilt says at each frame, and
  // notes the chunks as they come onto the path and where she is every second.
  struct Played {
    std::vector<std::string> chunks;
    std::vector<std::pair<double, float>> sides;  // the run's clock, her x
    std::vector<std::pair<double, float>> ghost;  // the run's clock, the ghost's x
  };
  template <class Tilt>
  Played Play(double seconds, Tilt tilt) {
    Played played;
    const engine::GameObject* last = PathManager::lastChunk.get();
    const int frames = static_cast<int>(seconds * 60.0);
    for (int frame = 0; frame < frames; ++frame) {
      runtime_->input().SetAcceleration(tilt(frame));
      Frames(1);
      if (frame % 60 == 59) {
        played.sides.emplace_back(race().runClock(), Her().x);
        if (race().ghost->activeInHierarchy())
          played.ghost.emplace_back(race().runClock(), race().ghost->transform().position().x);
      }
      const engine::GameObject* now = PathManager::lastChunk.get();
      if (now == last || now == nullptr) continue;
      last = now;
      const auto* chunk = now->GetComponent<Path_Chunk>();
      const auto name = [](const engine::ObjectRef& item) {
        return item.get() ? item.get()->name() : std::string("-");
      };
      played.chunks.push_back(now->name() + " " + name(chunk->gm) + " " + name(chunk->hu));
    }
    return played;
  }
  // From the game over, the race, its offer declined and its loading over.
  void RaceFromGameOver() {
    race().RaceYourBestAgain();
    gm().onNoButtonClicked();
    Seconds(5.0);
    Frames(1);
    KeepHerRunning();
  }

  std::filesystem::path folder_;
};

// She steers in the best run and not in the race: the race meets the same chunks with the same
// items, and the ghost's side follows hers of the best run, not the racer's.
TEST_F(RaceTest, TheRaceRunsTheBestRunsPathWithHerGhostWhereSheWas) {
  EXPECT_EQ(RunGhost::BestRun(), std::nullopt);
  StartRun();
  KeepHerRunning();
  const Played best = Play(
      40.0, [](int frame) { return glm::vec3((frame / 90) % 2 == 0 ? 0.7f : -0.7f, 0.0f, -0.7f); });
  gm().GameOver();
  Frames(1);
  const engine::RecordingRead file = Best();
  ASSERT_TRUE(file.recording) << file.error;
  ASSERT_GT(file.recording->run.track.size(), 250u);
  const std::optional<RaceTarget> target = RunGhost::BestRun();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->pathSeed, file.recording->run.pathSeed);
  EXPECT_EQ(target->distance, file.recording->run.distance);

  RaceFromGameOver();
  ASSERT_TRUE(race().racing());
  EXPECT_EQ(race().race()->pathSeed, file.recording->run.pathSeed);
  const Played raced = Play(35.0, [](int) { return glm::vec3(0.0f, 0.0f, -1.0f); });
  ASSERT_GE(raced.chunks.size(), 8u);
  for (std::size_t i = 0; i < raced.chunks.size() && i < best.chunks.size(); ++i)
    EXPECT_EQ(raced.chunks[i], best.chunks[i]) << "chunk " << i;
  // Every second of the race the ghost's side is hers at that time of the best run, and the
  // racer's is not.
  ASSERT_EQ(raced.ghost.size(), raced.sides.size());
  int steered = 0;
  for (std::size_t i = 0; i < raced.ghost.size() && i < best.sides.size(); ++i) {
    ASSERT_NEAR(raced.ghost[i].first, best.sides[i].first, 1e-6);
    EXPECT_NEAR(raced.ghost[i].second, best.sides[i].second, 0.1f) << "at " << i + 1 << " s";
    steered += std::abs(raced.sides[i].second - best.sides[i].second) > 0.3f;
  }
  EXPECT_GT(steered, 5) << "the racer ran as she did: the test shows nothing";
}

// How far down the path a place at world z is: chunk i of the path (in the order the chunks
// came onto it, the first four at the run's start) covers 72 i to 72 (i + 1). Kept up to date
// by Look() after every frame and revive.
class PathPlaces {
 public:
  void Look() {
    std::vector<const engine::GameObject*> row;
    for (const engine::GameObject* chunk : PathManager::get->activePaths)
      if (chunk->activeSelf()) row.push_back(chunk);
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) {
      return a->transform().position().z < b->transform().position().z;
    });
    std::size_t kept = std::min(row.size(), row_.size());
    while (kept > 0 && !std::equal(row.begin(), row.begin() + kept, row_.end() - kept)) --kept;
    placed_ += row_.empty() ? row.size() : row.size() - kept;
    row_ = std::move(row);
  }
  float At(float z) const {
    const float farEnd = row_.back()->transform().position().z;
    return PathManager::chunkSize * static_cast<float>(placed_) - (farEnd - z);
  }

 private:
  std::vector<const engine::GameObject*> row_;
  std::size_t placed_ = 0;
};

// The best run fell and was revived, the race runs on: after the revive the ghost is where
// she was on the path at that time of the best run, not where she was in the run's metres.
TEST_F(RaceTest, AfterARevivedBestRunsReviveTheGhostIsWhereSheWasOnThePath) {
  const auto run = [this](bool revive) {
    std::vector<float> places;  // where she (racing: the ghost) was every second
    PathPlaces path;
    path.Look();
    for (int frame = 0; frame < 60 * 30; ++frame) {
      if (revive && frame == 60 * 9) {
        PlayerSaveMe::instance->ShowSaveMePanel();
        Frames(20);
        gm().RevivePlayer();
        KeepHerRunning();
        path.Look();
      }
      Frames(1);
      path.Look();
      const bool racing = race().racing() && race().ghost->activeInHierarchy();
      if (frame % 60 == 59)
        places.push_back(path.At(racing ? race().ghost->transform().position().z : Her().z));
    }
    return places;
  };
  StartRun();
  KeepHerRunning();
  const std::vector<float> best = run(true);
  gm().GameOver();
  Frames(1);
  RaceFromGameOver();
  ASSERT_TRUE(race().racing());
  const std::vector<float> ghost = run(false);
  ASSERT_EQ(ghost.size(), best.size());
  for (std::size_t i = 0; i < best.size(); ++i)
    EXPECT_NEAR(ghost[i], best[i], 0.5f) << "at " << i + 1 << " s";
  EXPECT_GT(best.back(), 300.0f) << "the runs went nowhere: the test shows nothing";
}

// Whatever lies where the ghost runs, it is not taken, not hit and not set off.
TEST_F(RaceTest, TheGhostTouchesNothing) {
  const struct { const char* tag; } cases[] = {{"coin"}, {"hurdle"}, {"Devil"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    TearDown();
    SetUp();
    // A ghost standing still 6 units ahead of her, a lane to her right.
    RaceTarget target;
    target.pathSeed = 11;
    target.distance = 50;
    for (int i = 0; i < 600; ++i) target.track.push_back({{1.2f, 0.0f, 6.0f}, 0});
    race().RaceAgainst(target, false);
    gm().NoButtononLoadingFinal();
    Seconds(5.0);
    Frames(1);
    ASSERT_TRUE(race().racing());
    // Still in the countdown: the path stands, so the item stays under the ghost.
    ASSERT_TRUE(race().ghost->activeInHierarchy());
    const glm::vec3 at = race().ghost->transform().position();
    ASSERT_NEAR(at.z - Her().z, 6.0f, 0.01f);
    engine::GameObject& item = runtime_->scene()->CreateObject(std::string("under-") + c.tag);
    item.SetTag(c.tag);
    auto& volume = item.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {1.0f, 2.0f, 1.0f};
    item.transform().SetPosition(at);
    const int coins = _ScoreManager::Instance->_Coins;
    Seconds(1.0);
    EXPECT_TRUE(item.activeInHierarchy());
    EXPECT_FALSE(item.isDestroyed());
    EXPECT_EQ(_ScoreManager::Instance->_Coins, coins);
    EXPECT_FALSE(gm().isPlayerDead);
    EXPECT_FALSE(gm().playerDied);
    EXPECT_TRUE(gm().player->activeInHierarchy());
  }
}

// The ghost fades where it would hide her: over her, and behind her toward the camera.
TEST_F(RaceTest, TheGhostFadesWhereItWouldHideHer) {
  const struct {
    const char* where;
    glm::vec3 offset;  // from her
    bool faint;
  } cases[] = {
      {"well ahead", {0.0f, 0.0f, 8.0f}, false},     {"a lane aside", {2.6f, 0.0f, 0.5f}, false},
      {"over her", {0.1f, 0.0f, 0.2f}, true},        {"just behind her", {0.0f, 0.0f, -1.0f}, true},
      {"far behind her", {1.5f, 0.0f, -6.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TearDown();
    SetUp();
    RaceTarget target;
    target.pathSeed = 11;
    const glm::vec3 start = gm()._CheckPoint->position();
    for (int i = 0; i < 600; ++i)
      target.track.push_back({{start.x + c.offset.x, 0.0f, c.offset.z}, 0});
    race().RaceAgainst(target, false);
    gm().NoButtononLoadingFinal();
    Seconds(5.0);
    Frames(2);
    ASSERT_TRUE(race().racing());
    const float alpha = race().ghostAlpha();
    if (c.faint) {
      EXPECT_LT(alpha, 0.5f * RunGhost::kAlpha);
    } else {
      EXPECT_FLOAT_EQ(alpha, RunGhost::kAlpha);
    }
  }
}

// The race's flag stands where the best run ended, with its distance; a normal run's flag
// comes into sight ahead of the best distance and is under her as she reaches it.
TEST_F(RaceTest, FlagsStandAtTheBestDistance) {
  RaceTarget target;
  target.pathSeed = 11;
  target.distance = 321;
  for (int i = 0; i < 20; ++i) target.track.push_back({{0.3f, 0.0f, 3.0f * i}, 0});
  race().RaceAgainst(target, false);
  gm().NoButtononLoadingFinal();
  Seconds(5.0);
  Frames(1);
  KeepHerRunning();
  EXPECT_FALSE(race().flag->activeInHierarchy()) << "the ghost is still running";
  Seconds(2.5);
  ASSERT_TRUE(race().ghostEnded());
  ASSERT_TRUE(race().flag->activeInHierarchy());
  EXPECT_EQ(race().flagLabel->text, "321 m");
  EXPECT_NEAR(race().flag->transform().position().z, race().ghost->transform().position().z, 0.01f);
  gm().GameOver();
  EXPECT_FALSE(race().flag->activeInHierarchy());

  // A normal run, with a best distance of 60 m: the flag shows 3 s before and is at her z
  // (within a metre's 0.15 s of run) when the count reaches 60.
  gm().ReturnToMainMenu();
  runtime_->prefs().SetInt("BD", 60);
  StartRun();
  KeepHerRunning();
  ASSERT_FALSE(race().racing());
  while (_ScoreManager::Instance->_DistanceCovered < 35) Frames(1);
  EXPECT_FALSE(race().flag->activeInHierarchy());
  while (_ScoreManager::Instance->_DistanceCovered < 60) Frames(1);
  ASSERT_TRUE(race().flag->activeInHierarchy());
  EXPECT_EQ(race().flagLabel->text, "60 m");
  const float perMetre = path().speed * 10.0f * 0.15f;
  EXPECT_NEAR(race().flag->transform().position().z, Her().z, perMetre + 0.01f);
}

// A race that scores more than the best run takes its place; its path is the same.
TEST_F(RaceTest, BeatingTheBestReplacesIt) {
  StartRun();
  KeepHerRunning();
  Seconds(10.0);
  gm().GameOver();
  Frames(1);
  const engine::RecordingRead first = Best();
  ASSERT_TRUE(first.recording);
  RaceFromGameOver();
  Seconds(14.0);
  gm().GameOver();
  Frames(1);
  const engine::RecordingRead raced = Best();
  ASSERT_TRUE(raced.recording);
  EXPECT_GT(raced.recording->run.score, first.recording->run.score);
  EXPECT_EQ(raced.recording->run.pathSeed, first.recording->run.pathSeed);
  EXPECT_EQ(runtime_->recorder().best().score, raced.recording->run.score);
  // Its file keeps the ghost it raced, for its replay.
  EXPECT_EQ(raced.recording->run.raced, first.recording->run.track);
  EXPECT_TRUE(first.recording->run.raced.empty());
  // A shorter race leaves it.
  RaceFromGameOver();
  Seconds(3.0);
  gm().GameOver();
  Frames(1);
  EXPECT_EQ(Best().recording->run.score, raced.recording->run.score);
}

// The run a race races is the one whose score is the best score the game shows: a run given
// up to the menu or restarted from the pause menu counts only when a later game over stores
// the best score it reached, as the game's best score does.
TEST_F(RaceTest, TheBestRunIsTheOneWhoseScoreIsTheBestScore) {
  enum End { kGameOver, kMenu, kRestart };
  const struct {
    const char* what;
    std::vector<std::pair<double, End>> runs;  // seconds run, how it ended
  } cases[] = {
      {"given up to the menu", {{20.0, kMenu}}},
      {"given up, then a shorter game over", {{20.0, kMenu}, {4.0, kGameOver}}},
      {"a game over, then a longer run given up", {{6.0, kGameOver}, {20.0, kMenu}}},
      {"restarted, then a shorter game over", {{20.0, kRestart}, {4.0, kGameOver}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const auto& [seconds, end] : c.runs) {
      if (!Shown(gm()._HudMenu)) StartRun();
      KeepHerRunning();
      Seconds(seconds);
      if (end == kMenu) gm().ReturnToMainMenu();
      if (end == kRestart) gm().RestartCallBackAfterLoading();
      if (end == kGameOver) gm().GameOver();
      Frames(1);
    }
    if (Shown(gm()._HudMenu)) gm().ReturnToMainMenu();  // a restart's run, given up too
    Frames(1);
    const int bestScore = DataManager::data->BestScore();
    const engine::BestRunSummary& best = runtime_->recorder().best();
    const engine::RecordingRead file = Best();
    if (bestScore == 0) {
      EXPECT_FALSE(best.known);
      EXPECT_FALSE(file.recording);
      continue;
    }
    ASSERT_TRUE(best.known);
    EXPECT_EQ(best.score, bestScore);
    ASSERT_TRUE(file.recording) << file.error;
    EXPECT_EQ(file.recording->run.score, bestScore);
    EXPECT_EQ(RunGhost::BestRun()->distance, file.recording->run.distance);
  }
}

// The pause menu's Restart races again on the same path; after a game over, Play again is a
// run of its own path.
TEST_F(RaceTest, ARestartRacesAgainAndPlayAgainDoesNot) {
  RaceTarget target;
  target.pathSeed = 4242;
  target.track = {{{0.3f, 0.0f, 0.0f}, 0}, {{0.3f, 0.0f, 5.0f}, 0}};
  race().RaceAgainst(target, false);
  gm().NoButtononLoadingFinal();
  Seconds(6.0);
  ASSERT_TRUE(race().racing());
  EXPECT_EQ(RunRecording::pathSeed(), 4242u);
  gm().RestartCallBackAfterLoading();
  Frames(1);
  EXPECT_TRUE(race().racing());
  EXPECT_EQ(RunRecording::pathSeed(), 4242u);
  gm().GameOver();
  EXPECT_FALSE(race().racing());
  gm().Restart();
  gm().onNoButtonClicked();
  Seconds(5.5);
  EXPECT_FALSE(race().racing());
  EXPECT_NE(RunRecording::pathSeed(), 4242u);
}

// No best run, no race: the buttons show once a run has left one.
TEST_F(RaceTest, TheRaceButtonsShowOnlyWithABestRun) {
  Frames(2);
  ASSERT_NE(race().menuRace, nullptr);
  ASSERT_NE(race().overRace, nullptr);
  EXPECT_FALSE(race().menuRace->activeSelf());
  StartRun();
  gm().GameOver();
  Frames(2);
  EXPECT_TRUE(race().overRace->activeInHierarchy());
  gm().ReturnToMainMenu();
  Frames(2);
  EXPECT_TRUE(race().menuRace->activeInHierarchy());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// With a best run, at the smallest phone size and every text size, the race buttons are as
// large as a finger needs, clear of every other control of their screen by 8 px, above the
// banner and, on the menu, clear of the native advertisement at its foot.
TEST_F(RaceTest, TheRaceButtonsFitBesideTheOthersOnASmallPhone) {
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  runtime_->recorder().BeginRun(1);
  runtime_->recorder().EndRun(400, 100, "gameover");
  const engine::UiRect native = engine::ui::RectOf(*gm().nativeAd_GB_Down, kPhone);
  const auto clearance = [](const engine::UiRect& a, const engine::UiRect& b) {
    return std::max({b.min.x - a.max.x, a.min.x - b.max.x, b.min.y - a.max.y, a.min.y - b.max.y});
  };
  for (const float textScale : {1.0f, 1.25f, 1.5f}) {
    SCOPED_TRACE(::testing::Message() << textScale * 100 << "% text");
    runtime_->app().SetTextScale(textScale);
    for (engine::GameObject* race : {race().menuRace, race().overRace}) {
      engine::GameObject& panel = *race->parentObject();
      SCOPED_TRACE(panel.name());
      panel.SetActive(true);
      Frames(2);
      ASSERT_TRUE(race->activeInHierarchy());
      const engine::UiRect at = engine::ui::RectOf(*race, kPhone);
      EXPECT_GE(at.size().y, 44.0f);
      EXPECT_GE(at.min.y, 0.08f * kPhone.y) << "under the banner";
      if (&panel == gm()._MainMenu) {
        EXPECT_GE(clearance(at, native), 0.0f) << "over the native advertisement";
      }
      for (engine::GameObject* other : engine::ui::DrawOrder(*runtime_->scene())) {
        if (other == race || other->GetComponent<engine::Button>() == nullptr) continue;
        bool inPanel = false;
        for (engine::GameObject* o = other; o != nullptr; o = o->parentObject())
          inPanel |= o == &panel;
        if (inPanel) {
          EXPECT_GE(clearance(at, engine::ui::RectOf(*other, kPhone)), 8.0f) << other->name();
        }
      }
      panel.SetActive(false);
    }
  }
}

}  // namespace
}  // namespace game::testing
