#include "platform/prefs/sqlite_store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/prefs/memory_store.h"
#include "prefs_test_support.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using meadow_test::FolderNames;
using meadow_test::ReadBytes;
using meadow_test::WriteBytes;

const std::regex kDamagedName(R"(settings\.db\.damaged-\d{8}T\d{6}(-\d+)?)");

class SqliteStore : public meadow_test::EngineFixture {
 protected:
  std::unique_ptr<engine::SettingsStore> Open() { return engine::SqliteStore::Open(folder()); }
  const fs::path& folder() const { return temp_.path(); }
  fs::path file() const { return folder() / "settings.db"; }

  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& r : sink.OfKind("log")) {
      if (r["level"] == "error") texts.push_back(r["text"].get<std::string>());
    }
    return texts;
  }

  // The moved-aside main files (not their -wal/-shm companions).
  std::vector<std::string> DamagedFiles() const {
    std::vector<std::string> found;
    for (const auto& name : FolderNames(folder())) {
      if (std::regex_match(name, kDamagedName)) found.push_back(name);
    }
    return found;
  }

  // Runs sql on a database file with SQLite directly, as another program would.
  static void Execute(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
  }

  // The storage class SQLite reports for the value of key.
  std::string StoredKind(const std::string& key) const {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string kind = "absent";
    sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, "SELECT typeof(value) FROM entries WHERE key = ?1", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      kind = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return kind;
  }

 private:
  meadow_test::TempFolder temp_;
};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

const float kFloats[] = {0.1f,
                         3.3f,
                         -0.0f,
                         1e-38f,
                         1e-45f,  // the smallest subnormal
                         -123456.789f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::bit_cast<float>(std::uint32_t{0x7fc01234})};  // NaN with a payload

TEST_F(SqliteStore, ValuesRoundTripInMemoryAndAfterReopening) {
  auto store = Open();
  store->SetInt("coins", 1234);
  store->SetInt("lowest", std::numeric_limits<int>::min());
  store->SetString("name", "Rose \"the\" runner; DROP TABLE entries; --");
  store->SetString("empty", "");
  store->SetString("zero", std::string("a\0b", 3));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same store" : "reopened");
    EXPECT_EQ(store->GetInt("coins"), 1234);
    EXPECT_EQ(store->GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetString("name"), "Rose \"the\" runner; DROP TABLE entries; --");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("zero"), std::string("a\0b", 3));
    store.reset();
    store = Open();
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SqliteStore, FloatsReadBackBitExactAfterReopening) {
  auto store = Open();
  for (std::size_t i = 0; i < std::size(kFloats); ++i) {
    store->SetFloat("f" + std::to_string(i), kFloats[i]);
  }
  store.reset();
  store = Open();
  for (std::size_t i = 0; i < std::size(kFloats); ++i) {
    EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 42.0f)), Bits(kFloats[i])) << i;
  }
}

TEST_F(SqliteStore, StoresIntsAsIntegersFloatsAsRealsAndStringsAsText) {
  auto store = Open();
  store->SetInt("coins", 7);
  store->SetFloat("volume", 0.5f);
  store->SetString("lang", "12");  // text that looks like a number stays text
  store->SetString("count", "7.5");
  store->Commit();
  EXPECT_EQ(StoredKind("coins"), "integer");
  EXPECT_EQ(StoredKind("volume"), "real");
  EXPECT_EQ(StoredKind("lang"), "text");
  EXPECT_EQ(StoredKind("count"), "text");
  store.reset();
  EXPECT_EQ(Open()->GetString("lang"), "12");
}

TEST_F(SqliteStore, ReadsGiveTheDefaultWhenAbsentOrOfAnotherType) {
  auto store = Open();
  store->SetInt("coins", 12);
  store->SetFloat("volume", 0.25f);
  store->SetString("lang", "French");
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("missing", "English"), "English");
  EXPECT_EQ(store->GetInt("lang", 7), 7);
  EXPECT_EQ(store->GetFloat("coins", 1.5f), 1.5f);
  EXPECT_EQ(store->GetString("volume", "x"), "x");
  EXPECT_EQ(store->GetInt("coins", 7), 12);
}

TEST_F(SqliteStore, WriteReplacesValueAndTypeDurably) {
  auto store = Open();
  store->SetInt("best", 10);
  store->SetString("best", "twenty");
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("best", -1), -1);
  EXPECT_EQ(store->GetString("best"), "twenty");
}

TEST_F(SqliteStore, HasKeyAndDeleteKeyFollowWritesAcrossReopening) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("tutorial"));
  store->SetInt("tutorial", 1);
  store->SetInt("sound", 1);
  EXPECT_TRUE(store->HasKey("tutorial"));
  store->DeleteKey("tutorial");
  store->DeleteKey("never-there");
  EXPECT_FALSE(store->HasKey("tutorial"));
  store.reset();
  store = Open();
  EXPECT_FALSE(store->HasKey("tutorial"));
  EXPECT_EQ(store->GetInt("tutorial", 5), 5);
  EXPECT_TRUE(store->HasKey("sound"));
}

TEST_F(SqliteStore, WritesEmitStoreRecordsThroughTheRuntime) {
  runtime.SetPrefs(Open());
  engine::Prefs().SetInt("maxScore", 300);
  engine::Prefs().SetFloat("volume", 0.5f);
  engine::Prefs().GetInt("maxScore");
  engine::Prefs().DeleteKey("volume");
  Frames(1);
  const auto records = sink.OfKind("store");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["key"], "maxScore");
  EXPECT_EQ(records[0]["type"], "int");
  EXPECT_EQ(records[0]["value"], 300);
  EXPECT_EQ(records[1]["type"], "float");
  EXPECT_EQ(records[1]["value"], 0.5);
  runtime.SetPrefs(std::make_unique<engine::MemoryStore>());  // closes the database
  EXPECT_EQ(Open()->GetInt("maxScore"), 300);
}

// Reads see a write at once; the file, and the trace, see the frame's writes at its end.
TEST_F(SqliteStore, AFramesWritesReachTheFileTogetherWhenItEnds) {
  runtime.SetPrefs(Open());
  Frames(2);
  engine::Prefs().SetInt("coins", 40);
  engine::Prefs().SetInt("games", 1);
  engine::Prefs().SetString("lang", "German");
  EXPECT_EQ(engine::Prefs().GetInt("coins"), 40);
  EXPECT_EQ(StoredKind("coins"), "absent");
  EXPECT_TRUE(sink.OfKind("store").empty());
  Frames(1);
  EXPECT_EQ(StoredKind("coins"), "integer");
  EXPECT_EQ(StoredKind("lang"), "text");
  const auto records = sink.OfKind("store");
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) EXPECT_EQ(record["frame"], 3);
  EXPECT_EQ(records[2]["key"], "lang");
}

TEST_F(SqliteStore, OpenCreatesTheMissingFolderForTheOwnerOnly) {
  const fs::path nested = folder() / "data" / "meadow-dash";
  auto store = engine::SqliteStore::Open(nested);
  store->SetInt("coins", 3);
  struct stat info {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(nested / "settings.db"));
  store.reset();
  EXPECT_EQ(engine::SqliteStore::Open(nested)->GetInt("coins"), 3);
}

// A damaged file is kept byte for byte beside the fresh database, which works as usual.
void ExpectMovedAsideAndFresh(const fs::path& folder, const std::vector<std::string>& damaged,
                              const std::string& original) {
  ASSERT_EQ(damaged.size(), 1u);
  const std::string kept = ReadBytes(folder / damaged[0]);
  EXPECT_TRUE(kept == original) << kept.size() << " bytes kept of " << original.size();
  auto store = engine::SqliteStore::Open(folder);
  EXPECT_FALSE(store->HasKey("coins"));
  store->SetInt("coins", 9);
  store.reset();
  EXPECT_EQ(engine::SqliteStore::Open(folder)->GetInt("coins"), 9);
}

TEST_F(SqliteStore, GarbageFileIsMovedAsideWithItsLogAndTheStoreStartsEmpty) {
  fs::create_directories(folder());
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
  WriteBytes(file(), garbage);
  WriteBytes(folder() / "settings.db-wal", "stray log bytes");

  auto store = Open();
  EXPECT_FALSE(store->HasKey("coins"));
  store->SetInt("coins", 5);
  EXPECT_EQ(store->GetInt("coins"), 5);
  store.reset();

  const auto damaged = DamagedFiles();
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_EQ(ReadBytes(folder() / (damaged[0] + "-wal")), "stray log bytes");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({file().string(), "damaged", damaged[0]})) << Errors()[0];
  EXPECT_EQ(Open()->GetInt("coins"), 5);
  EXPECT_EQ(DamagedFiles().size(), 1u);  // the fresh database is not moved again
}

TEST_F(SqliteStore, DatabaseOfAnotherProgramIsMovedAside) {
  fs::create_directories(folder());
  Execute(file(),
          "CREATE TABLE scores(name TEXT, points INTEGER); "
          "INSERT INTO scores VALUES('Rose', 300);");
  const std::string original = ReadBytes(file());
  Open().reset();
  ExpectMovedAsideAndFresh(folder(), DamagedFiles(), original);
  EXPECT_TRUE(sink.Logged({file().string(), "no entries table"}));
}

TEST_F(SqliteStore, EntriesTableOfAnotherShapeIsMovedAside) {
  fs::create_directories(folder());
  Execute(file(),
          "CREATE TABLE entries(name TEXT, points INTEGER); "
          "INSERT INTO entries VALUES('coins', 300);");
  const std::string original = ReadBytes(file());
  Open().reset();
  ExpectMovedAsideAndFresh(folder(), DamagedFiles(), original);
}

// A header that claims a schema format SQLite does not know: not moved aside, the file kept
// every later launch from saving anything.
TEST_F(SqliteStore, StoreFileOfAnUnknownFormatIsMovedAsideAndLaterWritesLast) {
  auto store = Open();
  store->SetInt("coins", 5);
  store.reset();
  std::string bytes = ReadBytes(file());
  ASSERT_GT(bytes.size(), 48u);
  bytes[47] = 9;  // the schema format number, big-endian at offset 44
  WriteBytes(file(), bytes);
  store = Open();
  EXPECT_EQ(DamagedFiles().size(), 1u);
  EXPECT_FALSE(store->HasKey("coins"));
  store->SetInt("coins", 6);
  store.reset();
  EXPECT_EQ(Open()->GetInt("coins"), 6);
}

// Found by fuzzing: a header whose write version SQLite does not know opens read-only, so
// every commit failed and nothing of a launch was kept. The file is replaced, its settings
// carried over, and what is written afterwards lasts.
TEST_F(SqliteStore, StoreFileThatOpensReadOnlyIsReplacedKeepingItsSettings) {
  auto store = Open();
  store->SetInt("coins", 5);
  store->SetString("name", "Rose");
  store.reset();
  std::string bytes = ReadBytes(file());
  ASSERT_GT(bytes.size(), 20u);
  bytes[18] = 61;  // the file format's write version (1 or 2 are known)
  WriteBytes(file(), bytes);
  store = Open();
  EXPECT_EQ(DamagedFiles().size(), 1u);
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_EQ(store->GetString("name"), "Rose");
  store->SetInt("coins", 6);
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("coins"), 6);
  EXPECT_EQ(store->GetString("name"), "Rose");
  EXPECT_EQ(DamagedFiles().size(), 1u);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({"2 settings carried into a new file"})) << Errors()[0];
}

// Found by fuzzing: files SQLite opens but whose damage shows only in the full check, where
// later writes were lost without a word (a key index that disagrees with the table passes the
// quick check), or lost every launch because the failure did not read as damage (a schema
// record claiming more bytes than SQLite reads: "too big"). Each is moved aside, and the
// settings written afterwards last.
TEST_F(SqliteStore, FilesDamagedInWaysOnlyTheFullCheckSeesAreMovedAside) {
  for (const char* name : {"damaged_on_write.db", "schema_too_big.db"}) {
    SCOPED_TRACE(name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    fs::copy_file(fs::path(MEADOW_TESTS_DIR) / "platform/prefs/data" / name, file());
    auto store = Open();
    EXPECT_EQ(DamagedFiles().size(), 1u);
    store->SetInt("GP", 7);
    store->SetString("CurrentLang", "German");
    store->Commit();
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("GP"), 7);
    EXPECT_EQ(store->GetString("CurrentLang"), "German");
    EXPECT_EQ(DamagedFiles().size(), 1u);
  }
}

// The check's report of a damaged page runs over two lines; the message is one.
TEST_F(SqliteStore, DamagedPageIsMovedAsideWithAOneLineMessage) {
  auto store = Open();
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(64, 'x'));
  store.reset();
  std::string bytes = ReadBytes(file());
  ASSERT_GT(bytes.size(), 8192u);
  bytes.replace(4096, 6, std::string(6, '\x07'));  // the head of page 2
  WriteBytes(file(), bytes);
  Open().reset();
  ExpectMovedAsideAndFresh(folder(), DamagedFiles(), bytes);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({"damaged", "integrity check", "Page 2"})) << Errors()[0];
  EXPECT_EQ(Errors()[0].find('\n'), std::string::npos) << Errors()[0];
}

TEST_F(SqliteStore, StoreFileCutShortIsMovedAside) {
  auto store = Open();
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(64, 'x'));
  store.reset();
  const std::string whole = ReadBytes(file());
  ASSERT_GT(whole.size(), 8192u);
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteBytes(file(), cut);
  Open().reset();
  ExpectMovedAsideAndFresh(folder(), DamagedFiles(), cut);
}

TEST_F(SqliteStore, WritesAfterTheFolderVanishedStayInMemoryAndLogOnce) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->Commit();
  fs::remove_all(folder());
  store->SetInt("coins", 2);
  store->SetString("name", "Rose");
  store->Commit();
  store->DeleteKey("coins");
  store->SetInt("best", 3);
  store->Commit();
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetString("name"), "Rose");
  EXPECT_EQ(store->GetInt("best"), 3);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({file().string(), "kept in memory"})) << Errors()[0];
}

// Files of this process may not grow past limit bytes while it lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit reduced = old_;
    reduced.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &reduced);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = nullptr;
};

TEST_F(SqliteStore, WritesOnAFullDiskStayInMemoryAndLogOnce) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->SetInt("lives", 3);
  store->Commit();
  {
    FileSizeLimit full(1);
    store->SetString("name", std::string(10000, 'r'));
    store->SetInt("coins", 2);
    store->Commit();
    store->DeleteKey("lives");
    store->SetInt("best", 3);
    store->Commit();
    EXPECT_EQ(store->GetString("name").size(), 10000u);
    EXPECT_FALSE(store->HasKey("lives"));
    EXPECT_EQ(store->GetInt("coins"), 2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(sink.Logged({file().string(), "kept in memory"})) << Errors()[0];
    store.reset();
  }
  store = Open();  // what was written before the disk filled up is still there
  EXPECT_EQ(store->GetInt("coins"), 1);
  EXPECT_EQ(store->GetInt("lives"), 3);
  EXPECT_FALSE(store->HasKey("best"));
}

TEST_F(SqliteStore, WritesThatFailedAreSavedWithTheNextOneThatSucceeds) {
  auto store = Open();
  store->SetInt("coins", 1);
  store->SetInt("lives", 3);
  store->Commit();
  {
    FileSizeLimit full(1);
    store->SetString("name", std::string(10000, 'r'));
    store->SetInt("coins", 2);
    store->Commit();
    store->DeleteKey("lives");
    store->Commit();
  }
  store->SetInt("best", 3);
  store->Commit();
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetString("name"), std::string(10000, 'r'));
  EXPECT_EQ(store->GetInt("coins"), 2);
  EXPECT_FALSE(store->HasKey("lives"));
  EXPECT_EQ(store->GetInt("best"), 3);
  EXPECT_EQ(Errors().size(), 1u);
}

// Root reads and writes through any permission bits; a read-only folder means something
// only without that override, so the tests drop it from this thread while they run.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    saved_ = syscall(SYS_capget, &header_, data_) == 0;
    if (!saved_) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, data_, sizeof data_);
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header_, reduced);
  }
  ~WithoutPermissionOverride() {
    if (saved_) syscall(SYS_capset, &header_, data_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct data_[2]{};
  bool saved_ = false;
};

TEST_F(SqliteStore, ReadOnlyFolderKeepsSavedValuesAndNewWritesInMemory) {
  auto store = Open();
  store->SetInt("coins", 5);
  store->SetString("name", "Rose");
  store.reset();
  const auto before = FolderNames(folder());
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    WithoutPermissionOverride guard;
    store = Open();
    EXPECT_EQ(store->GetInt("coins"), 5);
    store->SetInt("coins", 9);
    store->SetInt("best", 3);
    store->DeleteKey("name");
    EXPECT_EQ(store->GetInt("coins"), 9);
    EXPECT_EQ(store->GetInt("best"), 3);
    EXPECT_FALSE(store->HasKey("name"));
    store.reset();
  }
  fs::permissions(folder(), fs::perms::owner_all);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({file().string(), "kept in memory"})) << Errors()[0];
  EXPECT_EQ(FolderNames(folder()), before);  // nothing was moved aside
  store = Open();
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_EQ(store->GetString("name"), "Rose");
  EXPECT_FALSE(store->HasKey("best"));
}

TEST_F(SqliteStore, EmptyReadOnlyFolderGivesAStoreInMemory) {
  fs::create_directories(folder());
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    WithoutPermissionOverride guard;
    auto store = Open();
    store->SetInt("coins", 4);
    store->SetInt("coins", 6);
    EXPECT_EQ(store->GetInt("coins"), 6);
  }
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(FolderNames(folder()).empty());
}

constexpr int kCrashRounds = 8;
constexpr int kMaxEntries = 1000000;

int EntryValue(int n) { return n * 7 + 3; }

// The child's whole life: write numbered entries, a few to a commit as in a frame, telling
// the parent of each one once its commit returned, until killed. It never returns into the
// test framework.
[[noreturn]] void WriteUntilKilled(const fs::path& folder, int pipeOut) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto store = engine::SqliteStore::Open(folder);
  for (int n = store->GetInt("count") + 1; n < kMaxEntries;) {
    const int first = n;
    for (const int last = n + n % 7; n <= last; ++n) {
      store->SetInt("entry." + std::to_string(n), EntryValue(n));
      store->SetInt("count", n);
    }
    store->Commit();
    for (int done = first; done < n; ++done) {
      if (write(pipeOut, &done, sizeof done) != sizeof done) _exit(0);
    }
  }
  _exit(0);
}

// Starts a writer, kills it after the given time and gives the numbers it reported.
std::vector<int> KilledWriterRound(const fs::path& folder, std::chrono::milliseconds life) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    WriteUntilKilled(folder, fds[1]);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
    return {};
  }
  std::this_thread::sleep_for(life);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<int> numbers;
  int n = 0;
  while (read(fds[0], &n, sizeof n) == sizeof n) numbers.push_back(n);
  close(fds[0]);
  return numbers;
}

// The child of a fork runs only the forking thread; another thread holding a lock (of the
// allocator, say) would hang it, so the test insists on being alone.
std::size_t ThreadCount() {
  std::error_code ec;
  const auto tasks = fs::directory_iterator("/proc/self/task", ec);
  return ec ? 0 : static_cast<std::size_t>(std::distance(tasks, fs::directory_iterator()));
}

TEST_F(SqliteStore, EveryReturnedWriteSurvivesAKilledProcess) {
  ASSERT_EQ(ThreadCount(), 1u) << "the writer is forked: the test process must be single-threaded";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> lifeMs(20, 180);
  std::vector<int> reported;
  for (int round = 0; round < kCrashRounds; ++round) {
    const auto numbers = KilledWriterRound(folder(), std::chrono::milliseconds(lifeMs(random)));
    reported.insert(reported.end(), numbers.begin(), numbers.end());
  }
  ASSERT_FALSE(reported.empty());
  // Numbering goes on from what each writer read back, so a lost write shows as a repeat.
  for (std::size_t i = 1; i < reported.size(); ++i) ASSERT_LT(reported[i - 1], reported[i]);
  auto store = Open();
  for (int n : reported) {
    ASSERT_EQ(store->GetInt("entry." + std::to_string(n), -1), EntryValue(n)) << n;
  }
  EXPECT_GE(store->GetInt("count"), reported.back());
}

// Two processes that open a folder without a database at the same moment: each of them
// creates the table or finds the other's, and neither takes the new file for a damaged one.
TEST_F(SqliteStore, TwoStoresOpeningABrandNewFolderTogetherKeepBothWrites) {
  ASSERT_EQ(ThreadCount(), 1u) << "the openers are forked: the test process must be alone";
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path roundFolder = folder() / std::to_string(round);
    fs::create_directories(roundFolder);
    std::fflush(nullptr);
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
      children[who] = fork();
      if (children[who] == 0) {
        auto store = engine::SqliteStore::Open(roundFolder);
        store->SetInt("opener." + std::to_string(who), who + 1);
        // While the other holds the write lock a commit fails; the game's next frame tries again.
        for (int frame = 0; frame < 10000 && store->pending(); ++frame) store->Commit();
        _exit(store->pending() ? 1 : 0);
      }
    }
    for (pid_t child : children) {
      int status = -1;
      waitpid(child, &status, 0);
      EXPECT_EQ(status, 0) << "round " << round << ": a write never reached the file";
    }
    for (const auto& name : FolderNames(roundFolder))
      ASSERT_FALSE(std::regex_match(name, kDamagedName)) << "round " << round << ": " << name;
    auto store = engine::SqliteStore::Open(roundFolder);
    EXPECT_EQ(store->GetInt("opener.0"), 1) << "round " << round;
    EXPECT_EQ(store->GetInt("opener.1"), 2) << "round " << round;
  }
}

// The keys of the store records traced so far, in order.
std::vector<std::string> RecordKeys(const std::vector<engine::Json>& records) {
  std::vector<std::string> keys;
  for (const auto& r : records) keys.push_back(r["key"].get<std::string>());
  return keys;
}

// A store record says the write is on disk: none while commits fail, and the held ones (in
// the order of the writes) with the commit that finally writes them.
TEST_F(SqliteStore, StoreRecordsFollowOnlyCommitsThatReachedTheFile) {
  runtime.SetPrefs(Open());
  engine::Prefs().SetInt("coins", 1);
  Frames(1);
  ASSERT_EQ(RecordKeys(sink.OfKind("store")), std::vector<std::string>{"coins"});
  {
    FileSizeLimit full(1);
    engine::Prefs().SetString("name", std::string(10000, 'r'));
    engine::Prefs().SetInt("coins", 2);
    Frames(3);
    EXPECT_EQ(sink.OfKind("store").size(), 1u);
  }
  engine::Prefs().SetInt("best", 7);
  Frames(1);
  EXPECT_EQ(RecordKeys(sink.OfKind("store")),
            (std::vector<std::string>{"coins", "name", "coins", "best"}));
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(sink.Logged({"written again after 3 failed commit(s)"}));
}

TEST_F(SqliteStore, AStoreThatCannotWriteItsFileTracesNoWrites) {
  fs::create_directories(folder());
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    WithoutPermissionOverride guard;
    runtime.SetPrefs(Open());
    for (int frame = 0; frame < 5000; ++frame) {
      engine::Prefs().SetInt("coins", frame);
      engine::Prefs().SetInt("coins." + std::to_string(frame % 3), frame);
      Frames(1);
    }
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 4999);
    runtime.SetPrefs(std::make_unique<engine::MemoryStore>());
  }
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_TRUE(sink.OfKind("store").empty());
}

// Another program holding the write lock makes a commit give up at once (SQLite is asked to
// wait a couple of milliseconds, not half a second): the writes wait, and the commit after
// the lock is let go writes them.
TEST_F(SqliteStore, WritesWaitForTheNextCommitWhileAnotherProgramHoldsTheLock) {
  runtime.SetPrefs(Open());
  engine::Prefs().SetInt("coins", 1);
  Frames(1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::Prefs().SetInt("coins", 2);
  Frames(3);
  EXPECT_EQ(sink.OfKind("store").size(), 1u);
  EXPECT_TRUE(sink.Logged({file().string(), "is busy", "wait for the next frame's commit"}));
  EXPECT_FALSE(sink.Logged({"kept in memory only"}));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  Frames(1);
  ASSERT_EQ(sink.OfKind("store").size(), 2u);
  EXPECT_EQ(sink.OfKind("store")[1]["value"], 2);
  EXPECT_TRUE(Errors().empty());
  runtime.SetPrefs(std::make_unique<engine::MemoryStore>());
  EXPECT_EQ(Open()->GetInt("coins"), 2);
}

// Another game's language is read from its folder while that game holds the database open
// and even its write lock; nothing is written, and what cannot be read (no file, a link or a
// pipe in its place, another type of value) reads as "" at once.
TEST_F(SqliteStore, PeekTextReadsAnotherGamesSettingWithoutWritingOrWaiting) {
  auto game = Open();
  game->SetString("CurrentLang", "German");
  game->SetInt("coins", 4);
  game->Commit();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto before = ReadBytes(file());
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "CurrentLang"), "German");
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "coins"), "");
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "missing"), "");
  EXPECT_EQ(ReadBytes(file()), before);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  game.reset();

  const fs::path outside = folder() / "outside";
  fs::create_directories(outside);
  fs::rename(file(), outside / "settings.db");
  fs::remove(folder() / "settings.db-wal");
  fs::remove(folder() / "settings.db-shm");
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "CurrentLang"), "");  // no file
  fs::create_symlink(outside / "settings.db", file());
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "CurrentLang"), "");
  fs::remove(file());
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(engine::SqliteStore::PeekText(folder(), "CurrentLang"), "");
  EXPECT_EQ(engine::SqliteStore::PeekText(outside, "CurrentLang"), "German");
}

// settings.db or a companion that is a link or not a regular file is never written through
// (nor waited on): the store keeps its values in memory and says why, in one line.
TEST_F(SqliteStore, ALinkOrAPipeInPlaceOfTheDatabaseIsNeverWrittenThrough) {
  const fs::path outside = folder() / "outside";
  struct Case {
    const char* suffix;
    bool pipe;
    bool dangling;
  } cases[] = {{"", false, false},       {"", false, true},     {"", true, false},
               {"-wal", false, false},   {"-wal", false, true}, {"-shm", false, false},
               {"-journal", true, false}};
  for (const Case& c : cases) {
    const std::string name = std::string("settings.db") + c.suffix;
    SCOPED_TRACE(name + (c.pipe ? " pipe" : c.dangling ? " dangling link" : " link"));
    fs::remove_all(folder());
    fs::create_directories(outside);
    {
      auto seed = engine::SqliteStore::Open(outside);  // a database of its own, outside
      seed->SetInt("coins", 5);
    }
    fs::remove(outside / "settings.db-wal");
    fs::remove(outside / "settings.db-shm");
    const fs::path target = outside / (c.dangling ? "missing" : name);
    if (c.pipe) {
      ASSERT_EQ(mkfifo((folder() / name).c_str(), 0600), 0);
    } else {
      fs::create_symlink(target, folder() / name);
    }
    const auto before = ReadBytes(outside / "settings.db");
    sink.records.clear();
    {
      auto store = Open();
      store->SetInt("coins", 9);
      store->Commit();
      EXPECT_EQ(store->GetInt("coins"), 9);
    }
    EXPECT_EQ(ReadBytes(outside / "settings.db"), before);
    EXPECT_FALSE(fs::exists(outside / "missing"));
    EXPECT_FALSE(fs::exists(outside / (name + "-wal")));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(sink.Logged({name, c.pipe ? "not a regular file" : "symbolic link"}))
        << Errors()[0];
    EXPECT_TRUE(DamagedFiles().empty());
  }
}

// A data folder reached through a link of its own is used as usual.
TEST_F(SqliteStore, AFolderReachedThroughALinkIsUsed) {
  fs::create_directories(folder() / "real");
  fs::create_symlink(folder() / "real", folder() / "linked");
  engine::SqliteStore::Open(folder() / "linked")->SetInt("coins", 3);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(engine::SqliteStore::Open(folder() / "real")->GetInt("coins"), 3);
}

}  // namespace
