/*
 * Runs PathManager and Path_Chunk inside an engine Runtime, on small made-up chunk templates. A
 * test fills the template list, calls StartGame, steps frames of a sixtieth of a second and then
 * reads the pool, the last chunk and the chunks' positions. The fixture infers recycles from jumps
 * in z, so a frame counts towards them only when it is run through its own helpers. Tests that
 * compare spacing or recycling let the timed generation finish before they set a speed.
 */
#include "world/path_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "world/path_chunk.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The tag "1" makes a chunk start empty, and the power-up's tag decides how high it floats.
struct ChunkOptions {
  std::string tag = "Untagged";
  bool withItems = true;
  std::string powerUpTag = "Booster";
};

engine::TemplateRef Item(const std::string& name, const std::string& tag) {
  engine::ObjectTemplate item;
  item.name = name;
  item.tag = tag;
  return engine::MakeTemplate(std::move(item));
}

// A chunk like the game's, laid along world -z, with a coin spawner 10 units in and a power-up
// spawner 20 units in.
engine::TemplateRef Chunk(int index, const ChunkOptions& options) {
  engine::ObjectTemplate chunk;
  chunk.name = "Chunk" + std::to_string(index);
  chunk.tag = options.tag;
  // The quarter turn maps local +x to world -z, so a child at local x 10 lies at z -10 from its
  // chunk.
  chunk.rotation = engine::Euler({0.0f, 90.0f, 0.0f});
  // Captured by value: the build function runs when the template is instantiated, after the
  // caller's options may have gone.
  chunk.build = [options](engine::GameObject& object) {
    auto& pc = object.AddComponent<Path_Chunk>();
    if (!options.withItems) return;
    engine::GameObject& coinPoint = object.scene().CreateObject("CoinPoint", &object);
    coinPoint.transform().SetLocalPosition({10.0f, 1.0f, 0.0f});
    engine::GameObject& powerPoint = object.scene().CreateObject("PowerPoint", &object);
    powerPoint.transform().SetLocalPosition({20.0f, 0.0f, 0.0f});
    pc.Coinspawner = &coinPoint.transform();
    pc.powerUpSpawner = &powerPoint;
    // Whichever coin group is drawn, a filled chunk holds one group and one power-up, hence the
    // two items the tests expect.
    pc.coins = {Item("CoinsA", "Untagged"), Item("CoinsB", "Untagged")};
    pc.powerUps = {Item("PowerUp", options.powerUpTag)};
  };
  return engine::MakeTemplate(std::move(chunk));
}

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    runtime_ = std::make_unique<engine::Runtime>(11);
    auto scene = std::make_unique<engine::Scene>("path");
    // The pointer stays valid after the move below, which hands over ownership of the scene
    // without moving the scene itself.
    path_ = &scene->CreateObject("PathManager").AddComponent<PathManager>();
    runtime_->LoadScene(std::move(scene));
  }
  // Also called inside tests to start a case afresh. path_ dangles from here until SetUp sets it
  // again.
  void TearDown() override { runtime_.reset(); }

  void UsePool(int n, ChunkOptions options = {}) {
    for (int i = 0; i < n; ++i) path_->chunks.push_back(Chunk(i, options));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameCountingRecycles();
  }
  // Runs one frame; a chunk whose z jumped forward was put at the far end.
  void FrameCountingRecycles() {
    // Holds hidden chunks too, since a larger pool draws its next chunk from those. A chunk
    // created during the frame has no entry and is not counted.
    std::map<engine::GameObject*, float> before;
    for (auto* c : path_->activePaths) before[c] = c->transform().position().z;
    runtime_->Frame(kFrame);
    for (auto* c : path_->activePaths) {
      auto it = before.find(c);
      // Ordinary travel only lowers z, by 0.5 a frame at speed 3, so a rise of more than one unit
      // can only be a move to the far end.
      if (it != before.end() && c->transform().position().z > it->second + 1.0f) ++recycles_;
    }
  }
  std::vector<float> ShownZ() const {
    std::vector<float> z;
    for (auto* c : path_->activePaths) {
      if (c->activeSelf()) z.push_back(c->transform().position().z);
    }
    // Sorted so that neighbours in the result are neighbours on the path, whatever the order of
    // the pool.
    std::sort(z.begin(), z.end());
    return z;
  }
  // Picks children by name because the two spawner points are children as well. Items that are
  // switched off still count.
  static std::vector<engine::GameObject*> ItemsOf(engine::GameObject& chunk) {
    std::vector<engine::GameObject*> items;
    for (auto* child : chunk.transform().children()) {
      const std::string& n = child->gameObject().name();
      if (n == "CoinsA" || n == "CoinsB" || n == "PowerUp") items.push_back(&child->gameObject());
    }
    return items;
  }

  std::unique_ptr<engine::Runtime> runtime_;
  PathManager* path_ = nullptr;
  int recycles_ = 0;
};

TEST_F(PathTest, GenerationPlacesFourChunksThenHidesTheRestOneEveryThreeTenths) {
  struct Case {
    int templates;
    int shown;
  };
  for (const Case& c : {Case{3, 3}, Case{4, 4}, Case{6, 4}}) {
    SCOPED_TRACE(c.templates);
    TearDown();
    SetUp();
    UsePool(c.templates);
    path_->StartGame();
    // The first chunk exists before StartGame returns.
    ASSERT_EQ(path_->activePaths.size(), 1u);
    EXPECT_EQ(PathManager::lastChunk.get(), path_->activePaths[0]);
    // The first chunk is immediate and the others follow 0.3 s apart: six templates need 0.3 * 5 =
    // 1.5 s, or 90 frames, plus one for rounding.
    Frames(static_cast<int>(std::lround(0.3 * (c.templates - 1) / kFrame)) + 1);
    ASSERT_EQ(path_->activePaths.size(), static_cast<std::size_t>(c.templates));
    std::vector<float> expected;
    // Six templates still give only 0, 72, 144 and 216. The comparison can be exact because no
    // speed has been set.
    for (int i = 0; i < c.shown; ++i) expected.push_back(72.0f * static_cast<float>(i));
    EXPECT_EQ(ShownZ(), expected);
    for (auto* chunk : path_->activePaths) {
      EXPECT_EQ(chunk->parentObject(), &path_->gameObject());
    }
  }
}

TEST_F(PathTest, ChunksTravelAlongMinusZAtTenTimesTheSpeed) {
  UsePool(4);
  path_->StartGame();
  path_->speed = 2.0f;
  // The tolerance below is smaller than one frame's travel of 20 / 60 = 0.33 units, so a single
  // frame too many or too few would show.
  Frames(60);
  // One second at 20 units a second; the chunk's own +x points along world -z.
  EXPECT_NEAR(path_->activePaths[0]->transform().position().z, -20.0f, 0.05f);
  EXPECT_NEAR(path_->activePaths[0]->transform().position().x, 0.0f, 1e-4f);
}

TEST_F(PathTest, RecyclingKeepsTheRowSeventyTwoApartForEveryPoolSize) {
  for (int templates : {3, 4, 6}) {
    SCOPED_TRACE(templates);
    TearDown();
    SetUp();
    UsePool(templates);
    path_->StartGame();
    // Two seconds outlast the 1.5 s that the largest pool takes to generate, so the row is
    // complete before it moves.
    Frames(120);
    path_->speed = 3.0f;
    // Twenty seconds at 30 units a second or more is at least 600 units, over eight chunk lengths.
    Frames(60 * 20);
    ASSERT_GT(recycles_, 5);
    std::vector<float> z = ShownZ();
    ASSERT_EQ(z.size(), static_cast<std::size_t>(std::min(templates, 4)));
    for (std::size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], 72.0f, 1e-3f);
    // At just over 3.3 a frame covers about 0.56 units, so the slack of one unit allows for a
    // chunk that crosses the limit part way through a frame.
    EXPECT_GE(z.front(), Path_Chunk::kRecycleZ - 1.0f);
  }
}

TEST_F(PathTest, PoolOfFourRedrawsTheChunkJustHidden) {
  // With four chunks and four shown, the one just hidden is the only one left to draw.
  UsePool(4);
  path_->StartGame();
  Frames(60);
  path_->speed = 3.0f;
  engine::GameObject* first = path_->activePaths[0];
  while (recycles_ == 0) FrameCountingRecycles();
  EXPECT_EQ(PathManager::lastChunk.get(), first);
  EXPECT_TRUE(first->activeSelf());
}

TEST_F(PathTest, RampPassesThreePointThreeOnTheThirtyEighthRecycle) {
  UsePool(6);
  path_->StartGame();
  Frames(120);
  // Puts the speed back to 2.0, the base of the ramp. Each recycle then adds 0.035: 37 of them
  // give 3.295, still within 3.3, and the 38th gives 3.33.
  path_->Reset();
  float before = 0.0f;
  while (recycles_ < 38) {
    // Taken again on every pass at 37, so it ends up as the speed just before the 38th recycle.
    if (recycles_ == 37) before = path_->speed;
    FrameCountingRecycles();
  }
  EXPECT_LE(before, 3.3f);
  EXPECT_GT(path_->speed, 3.3f);
  EXPECT_NEAR(path_->speed, 2.0f + 38 * 0.035f, 1e-4f);
  // Above 3.3 the ramp stops.
  const float top = path_->speed;
  while (recycles_ < 42) FrameCountingRecycles();
  EXPECT_FLOAT_EQ(path_->speed, top);
}

// No frame runs here, so only the listed operations change the two speeds.
TEST_F(PathTest, SpeedOperations) {
  using Op = void (PathManager::*)();
  struct Case {
    const char* name;
    float start;
    std::array<Op, 3> ops;  // unused slots are null
    float speed;
    float saved;
  };
  // Stopping saves the speed and then zeroes it, so a second stop overwrites the saved 3.1 with 0
  // and resuming restores that 0. Resuming leaves the saved value in place.
  const Op stop = &PathManager::StopGame;
  const Op resume = &PathManager::ResumeGame;
  const std::array<Case, 7> cases{{
      {"booster during the ramp", 3.1f, {&PathManager::Booster}, 4.0f, 0.0f},
      {"booster reset from above", 4.0f, {&PathManager::BoosterReset}, 2.5f, 0.0f},
      {"stop saves the speed", 3.1f, {stop}, 0.0f, 3.1f},
      {"stop twice saves zero", 3.1f, {stop, stop}, 0.0f, 0.0f},
      {"resume after stopping twice stays still", 3.1f, {stop, stop, resume}, 0.0f, 0.0f},
      {"resume restores", 2.7f, {stop, resume}, 2.7f, 2.7f},
      {"reset", 3.9f, {&PathManager::Reset}, 2.0f, 0.0f},
  }};
  PathManager& path = *path_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path.speed = c.start;
    // Cleared for each row, or the 2.7 saved by the resume row would still be there in the reset
    // row.
    path.currentSpeed = 0.0f;
    for (Op op : c.ops) {
      if (op != nullptr) (path.*op)();
    }
    EXPECT_FLOAT_EQ(path.speed, c.speed);
    EXPECT_FLOAT_EQ(path.currentSpeed, c.saved);
  }
}

TEST_F(PathTest, ChunkTaggedOneStartsEmptyAndCarriesItemsFromItsSecondUse) {
  // Listed first so that it leads the row, is the first to be passed and, in a pool of four, is
  // the first to return.
  path_->chunks.push_back(Chunk(0, {.tag = "1"}));
  for (int i = 1; i < 4; ++i) path_->chunks.push_back(Chunk(i, {}));
  path_->StartGame();
  Frames(60);
  engine::GameObject* tagged = path_->activePaths[0];
  EXPECT_TRUE(ItemsOf(*tagged).empty());
  EXPECT_EQ(ItemsOf(*path_->activePaths[1]).size(), 2u);
  path_->speed = 3.0f;
  while (recycles_ == 0) FrameCountingRecycles();
  EXPECT_EQ(ItemsOf(*tagged).size(), 2u);
}

TEST_F(PathTest, RecyclingReplacesTheItemsCollectedOrNot) {
  UsePool(4);
  path_->StartGame();
  Frames(60);
  auto* chunk = path_->activePaths[0]->GetComponent<Path_Chunk>();
  // References rather than raw pointers, because they turn false once their object is destroyed.
  engine::ObjectRef oldCoins = chunk->gm;
  engine::ObjectRef oldPower = chunk->hu;
  ASSERT_TRUE(oldCoins && oldPower);
  oldCoins->SetActive(false);  // collected
  path_->speed = 3.0f;
  while (recycles_ == 0) FrameCountingRecycles();
  // One more frame lets the destruction of the old items take effect before the references are
  // tested.
  Frames(1);
  EXPECT_FALSE(oldCoins);
  EXPECT_FALSE(oldPower);
  ASSERT_TRUE(chunk->gm && chunk->hu);
  // Exactly two: the new items take the place of the old ones instead of piling up beside them.
  EXPECT_EQ(ItemsOf(chunk->gameObject()).size(), 2u);
}

TEST_F(PathTest, PowerUpsFloatAboveTheirSpawnerUnicornsLower) {
  for (const auto& [tag, lift] : {std::pair{"Booster", 2.0f}, std::pair{"Unicorn", 0.5f}}) {
    SCOPED_TRACE(tag);
    TearDown();
    SetUp();
    path_->chunks = {Chunk(0, {.powerUpTag = tag})};
    path_->StartGame();
    Frames(1);
    auto* chunk = path_->activePaths[0]->GetComponent<Path_Chunk>();
    ASSERT_TRUE(chunk->hu);
    // Measured from the spawner's world position, so the check is on the lift alone: 2.0 for a
    // booster, 0.5 for a unicorn.
    const glm::vec3 spawner = chunk->powerUpSpawner->transform().position();
    EXPECT_NEAR(chunk->hu->transform().position().y, spawner.y + lift, 1e-4f);
    // Coin groups sit at their spawner, which the quarter turn put 10 units down -z.
    EXPECT_NEAR(chunk->gm->transform().position().z, -10.0f, 1e-4f);
  }
}

TEST_F(PathTest, ChunkWithoutSpawnersStillMovesAndRecycles) {
  // Leaves both spawner pointers and the item lists unset, which a chunk has to cope with on every
  // use.
  UsePool(4, {.withItems = false});
  path_->StartGame();
  Frames(60);
  path_->speed = 3.0f;
  Frames(60 * 10);
  EXPECT_GT(recycles_, 2);
  EXPECT_EQ(ShownZ().size(), 4u);
}

// Nothing draws between the regeneration and the first frame of the new pool, so it is made
// whole at once: the row of four in front of her, the rest hidden.
TEST_F(PathTest, RegenerationDestroysThePoolAndBuildsItWholeAtOnce) {
  UsePool(6);
  path_->StartGame();
  Frames(120);
  // Copied before the pool is refilled, to follow the old chunks to their end.
  std::vector<engine::ObjectRef> old(path_->activePaths.begin(), path_->activePaths.end());
  path_->ReGeneratePath();
  ASSERT_EQ(path_->activePaths.size(), 6u);
  // Checked before any frame runs: the old chunks must already have left the parent, though their
  // references are tested only a frame later.
  EXPECT_EQ(path_->gameObject().transform().children().size(), 6u);
  EXPECT_EQ(ShownZ(), (std::vector<float>{0.0f, 72.0f, 144.0f, 216.0f}));
  // The last chunk is the end of the shown row, at 216, and not the last one made, which is
  // hidden.
  EXPECT_EQ(PathManager::lastChunk.get(), path_->activePaths[3]);
  Frames(1);
  for (const auto& ref : old) EXPECT_FALSE(ref);
  // A further second shows that no timed routine goes on adding to the finished pool.
  Frames(60);
  EXPECT_EQ(path_->activePaths.size(), 6u);
}

TEST_F(PathTest, RegeneratingDuringGenerationKeepsBothRoutinesAdding) {
  UsePool(6);
  path_->StartGame();
  Frames(20);  // two chunks made, the routine goes on
  path_->ReGeneratePath();
  // The four chunks still due take 1.2 s at 0.3 s each, well within these two seconds.
  Frames(120);
  // The old routine adds its remaining chunks 2..5 to the new, whole pool as well.
  EXPECT_EQ(path_->activePaths.size(), 6u + 4u);
}

TEST_F(PathTest, RecyclingAChunkFromOutsideAFullRowLogsInsteadOfDrawingForever) {
  // Below four templates the whole pool is shown, so none is hidden.
  UsePool(3);
  path_->StartGame();
  Frames(60);
  // A chunk that is not in the pool, while every pool chunk is shown: no hidden one to draw.
  engine::GameObject& stray = runtime_->scene()->Instantiate(*Chunk(9, {}));
  // A copy of the position, so the comparison after the call can tell whether the end of the row
  // moved.
  const glm::vec3 last = PathManager::lastChunk->transform().position();
  path_->RePosition_Path_Chunk(*stray.GetComponent<Path_Chunk>());
  EXPECT_FALSE(stray.activeSelf());
  EXPECT_EQ(PathManager::lastChunk->transform().position(), last);
  EXPECT_EQ(ShownZ().size(), 3u);
}

TEST_F(PathTest, EmptyTemplateListGivesNoPath) {
  path_->StartGame();
  // A speed is set so that the frames also run the moving state with no chunk to move.
  path_->speed = 2.0f;
  Frames(60);
  EXPECT_TRUE(path_->activePaths.empty());
}

}  // namespace
}  // namespace game
