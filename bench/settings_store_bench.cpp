// Cost of the settings store's writes on the disk that holds the build folder: a frame's
// writes share one synced transaction, and the game-over frame writes about fifteen keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/prefs/sqlite_store.h"
#include "run/game_manager.h"
#include "scenes/game_scene.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

// A data folder of its own beside the benchmark's working folder (a real disk, not tmpfs).
class BenchFolder {
 public:
  BenchFolder() : path_(fs::current_path() / ("bench-store-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Counts the store records, i.e. the committed writes.
class CountingSink : public engine::TraceSink {
 public:
  void Write(const engine::Json& record) override { stores += record["kind"] == "store"; }
  long long stores = 0;
};

// A frame that writes `range(0)` keys, committed as the runtime does at the frame's end.
void BM_StoreFrameWrites(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::SqliteStore::Open(folder.path());
  const int writes = static_cast<int>(state.range(0));
  int value = 0;
  for (auto _ : state) {
    for (int i = 0; i < writes; ++i) store->SetInt("key" + std::to_string(i), ++value);
    store->Commit();
  }
  state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_StoreFrameWrites)->Arg(1)->Arg(15)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same writes, each committed on its own (a write synced before it returns).
void BM_StoreWritesCommittedEach(benchmark::State& state) {
  BenchFolder folder;
  auto store = engine::SqliteStore::Open(folder.path());
  const int writes = static_cast<int>(state.range(0));
  int value = 0;
  for (auto _ : state) {
    for (int i = 0; i < writes; ++i) {
      store->SetInt("key" + std::to_string(i), ++value);
      store->Commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_StoreWritesCommittedEach)->Arg(15)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A frame's 15 writes while another program holds the database's write lock: the commit
// gives up after its short wait and the writes wait for the next frame, so this is what a
// frame pays while the lock is held (it was half a second before commits stopped waiting
// for the lock). The counter says how many commits reached the file: none.
void BM_StoreCommitWhileBusy(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  BenchFolder folder;
  CountingSink sink;
  engine::Trace trace;
  trace.SetSink(&sink);
  auto store = engine::SqliteStore::Open(folder.path());
  store->SetTrace(&trace);
  store->SetInt("key0", 0);
  store->Commit();
  sqlite3* other = nullptr;
  sqlite3_open((folder.path() / "settings.db").c_str(), &other);
  if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("could not take the write lock");
  }
  const long long before = sink.stores;
  int value = 0;
  for (auto _ : state) {
    for (int i = 0; i < 15; ++i) store->SetInt("key" + std::to_string(i), ++value);
    store->Commit();
  }
  state.counters["committed"] = static_cast<double>(sink.stores - before);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_StoreCommitWhileBusy)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void Frames(engine::Runtime& runtime, int n) {
  for (int i = 0; i < n; ++i) {
    runtime.input().BeginFrame();
    runtime.Frame(kFrame);
  }
}

// From the loading offer into a run that has gone on for a few seconds.
void RunForAWhile(engine::Runtime& runtime) {
  game::_GameManager::Instance->NoButtononLoadingFinal();
  Frames(runtime, 60 * 6);
  game::_GameManager::Instance->ColliderReset(true);
  Frames(runtime, 60 * 2);
}

// The frame in which a run ends: the score folded into the stored balance, best values and
// statistics, the panels switched, and the frame's writes committed at its end.
void BM_GameOverFrame(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  BenchFolder folder;
  CountingSink sink;
  engine::Runtime runtime(5);
  runtime.trace().SetSink(&sink);
  runtime.SetPrefs(engine::SqliteStore::Open(folder.path()));
  runtime.LoadScene(game::BuildGameScene());
  Frames(runtime, 1);
  game::_GameManager::Instance->PlayGame();
  long long stores = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunForAWhile(runtime);
    const long long before = sink.stores;
    state.ResumeTiming();
    game::_GameManager::Instance->GameOver();
    Frames(runtime, 1);
    state.PauseTiming();
    stores += sink.stores - before;
    game::_GameManager::Instance->Restart();
    Frames(runtime, 1);
    state.ResumeTiming();
  }
  state.counters["storeWrites"] = static_cast<double>(stores) / state.iterations();
  runtime.trace().SetSink(nullptr);
}
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(3);

}  // namespace
