// The settings store against a killed process, at scale. Each round starts a writer process
// that plays frames whose behaviour writes numbered entries (ints, floats and strings, one to
// fifteen a frame, as a game over does), and reports each frame's numbers once the frame has
// ended; the round kills it with SIGKILL at a random moment while it writes. Then the file
// must open as it is (not moved aside as damaged, integrity check ok) and every reported
// write must read back. Numbering goes on from what each writer read back, so a lost write
// also shows as a number reported twice.
//
//   meadow-dash-kill-test ROUNDS FOLDER [SEED]
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/prefs/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxWritesPerFrame = 15;
constexpr int kMaxKillDelayUs = 25000;

std::string EntryKey(int n) { return "entry." + std::to_string(n); }

// Entry n holds a value of one of the three types, derived from n.
void WriteEntry(engine::SettingsStore& store, int n) {
  switch (n % 3) {
    case 0: store.SetInt(EntryKey(n), n * 7 + 3); break;
    case 1: store.SetFloat(EntryKey(n), static_cast<float>(n) * 0.5f); break;
    default: store.SetString(EntryKey(n), "value " + std::to_string(n)); break;
  }
}

bool EntryReadsBack(const engine::SettingsStore& store, int n) {
  switch (n % 3) {
    case 0: return store.GetInt(EntryKey(n), -1) == n * 7 + 3;
    case 1: return store.GetFloat(EntryKey(n), -1.0f) == static_cast<float>(n) * 0.5f;
    default: return store.GetString(EntryKey(n)) == "value " + std::to_string(n);
  }
}

// Every frame, the next numbers: one to fifteen entries and the count.
class Writer : public engine::Behaviour {
 public:
  explicit Writer(int next) : next_(next) {}
  std::vector<int> written;  // this frame's numbers

 protected:
  void OnFrame() override {
    written.clear();
    const int count = 1 + next_ % kMaxWritesPerFrame;
    for (int i = 0; i < count; ++i, ++next_) {
      WriteEntry(engine::Prefs(), next_);
      engine::Prefs().SetInt("count", next_);
      written.push_back(next_);
    }
  }

 private:
  int next_;
};

// The writer process: frames until killed, each frame's numbers sent once Frame returned
// (the frame's end is when its writes are durable).
[[noreturn]] void RunWriter(const fs::path& folder, int out) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::Log::SetEchoToStderr(false);
  engine::Runtime runtime;
  runtime.SetPrefs(engine::SqliteStore::Open(folder));
  auto& scene = runtime.LoadScene(std::make_unique<engine::Scene>("kill-test"));
  auto& writer =
      scene.CreateObject("writer").AddComponent<Writer>(runtime.prefs().GetInt("count") + 1);
  for (;;) {
    runtime.Frame(1.0 / 60.0);
    const auto bytes = static_cast<ssize_t>(writer.written.size() * sizeof(int));
    if (write(out, writer.written.data(), static_cast<std::size_t>(bytes)) != bytes) _exit(1);
  }
}

struct Round {
  std::vector<int> reported;
  int killDelayUs = 0;
};

std::vector<int> ReadNumbers(int in, bool untilFirst) {
  std::vector<int> numbers;
  int n = 0;
  while (read(in, &n, sizeof n) == sizeof n) {
    numbers.push_back(n);
    if (untilFirst) break;
  }
  return numbers;
}

// One writer, killed at a random moment after its first frame ended.
bool KillWriter(const fs::path& folder, std::mt19937& random, Round& round) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    RunWriter(folder, fds[1]);
  }
  close(fds[1]);
  if (child < 0) return false;
  round.reported = ReadNumbers(fds[0], true);
  round.killDelayUs = std::uniform_int_distribution<int>(0, kMaxKillDelayUs)(random);
  std::this_thread::sleep_for(std::chrono::microseconds(round.killDelayUs));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  const auto rest = ReadNumbers(fds[0], false);
  round.reported.insert(round.reported.end(), rest.begin(), rest.end());
  close(fds[0]);
  return !round.reported.empty() && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool IntegrityOk(const fs::path& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
       sqlite3_step(statement) == SQLITE_ROW &&
       std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ok;
}

bool NothingMovedAside(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return false;
  }
  return true;
}

// The file opens as it is and holds every reported write; prints what is wrong.
bool Verify(const fs::path& folder, const std::vector<int>& reported, int round) {
  const fs::path file = folder / "settings.db";
  if (!IntegrityOk(file)) {
    std::fprintf(stderr, "kill_test: round %d: the integrity check failed\n", round);
    return false;
  }
  auto store = engine::SqliteStore::Open(folder);
  if (!NothingMovedAside(folder)) {
    std::fprintf(stderr, "kill_test: round %d: the file was moved aside as damaged\n", round);
    return false;
  }
  for (int n : reported) {
    if (!EntryReadsBack(*store, n)) {
      std::fprintf(stderr, "kill_test: round %d: write %d returned but did not read back\n", round,
                   n);
      return false;
    }
  }
  if (store->GetInt("count") < reported.back()) {
    std::fprintf(stderr, "kill_test: round %d: the count went back\n", round);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS FOLDER [SEED]\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const fs::path folder = argv[2];
  const unsigned seed =
      argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
  engine::Log::SetEchoToStderr(false);
  fs::remove_all(folder);
  std::mt19937 random(seed);
  long long writes = 0;
  int last = 0;
  std::vector<int> delays;
  for (int i = 1; i <= rounds; ++i) {
    Round round;
    if (!KillWriter(folder, random, round)) {
      std::fprintf(stderr, "kill_test: round %d: the writer did not write, or was not killed\n", i);
      return 1;
    }
    if (round.reported.front() <= last) {
      std::fprintf(stderr, "kill_test: round %d: write %d was reported again: one was lost\n", i,
                   round.reported.front());
      return 1;
    }
    if (!Verify(folder, round.reported, i)) return 1;
    last = round.reported.back();
    writes += static_cast<long long>(round.reported.size());
    delays.push_back(round.killDelayUs);
  }
  std::sort(delays.begin(), delays.end());
  std::printf(
      "kill_test: %d writers killed, %lld returned writes all read back, the file opened every "
      "time (seed %u, kill %.1f ms after the first frame, median)\n",
      rounds, writes, seed, rounds > 0 ? delays[delays.size() / 2] / 1000.0 : 0.0);
  return 0;
}
