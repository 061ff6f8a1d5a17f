/*
 * Checks how the engine chooses, creates and locks its data folder, against the real file system
 * and process environment. The tests of the choice set XDG_DATA_HOME and HOME through a scoped
 * guard that puts the old values back. The folder and lock tests work below a TempFolder, which
 * names a path without creating it, so tests that need it to exist create it first. Environment
 * variables and the umask belong to the whole process, so no other thread should use them
 * meanwhile.
 */
#include "platform/prefs/data_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using meadow_test::TempFolder;

// Sets (or unsets, with nullopt) an environment variable for the span of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. An unset variable leaves old_ without a value, which the destructor tells apart
    // from one set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

unsigned Mode(const fs::path& path) {
  struct stat info {};
  // A failed stat gives 0, which matches none of the modes the tests expect, so a missing path
  // fails the comparison.
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(DataFolder, DefaultIsUnderXdgDataHomeWhenSet) {
  ScopedEnv data("XDG_DATA_HOME", "/srv/player/data");
  ScopedEnv home("HOME", "/home/rose");
  EXPECT_EQ(engine::DefaultDataFolder(), fs::path("/srv/player/data/meadow-dash"));
}

TEST(DataFolder, DefaultIsUnderHomeWhenXdgDataHomeIsUnsetEmptyOrRelative) {
  ScopedEnv home("HOME", "/home/rose");
  const fs::path expected = "/home/rose/.local/share/meadow-dash";
  {
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(engine::DefaultDataFolder(), expected);
  }
  {
    ScopedEnv data("XDG_DATA_HOME", "");
    EXPECT_EQ(engine::DefaultDataFolder(), expected);
  }
  {
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(engine::DefaultDataFolder(), expected);
  }
}

TEST(DataFolder, DefaultUsesThePasswordDatabaseWhenHomeIsUnset) {
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engine::DefaultDataFolder(),
            fs::path(entry->pw_dir) / ".local" / "share" / "meadow-dash");
}

TEST(DataFolder, EnsureFolderCreatesMissingLevelsWithOwnerOnlyAccess) {
  TempFolder temp;
  fs::create_directories(temp.path());
  // The mode becomes 0744, different from the 0700 of new levels, so a change to this existing
  // level would show.
  fs::permissions(temp.path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  const fs::path folder = temp.path() / "share" / "meadow-dash";
  // With a mask of 0 nothing is filtered: a folder made with 0777 would stay 0777, so 0700 must
  // come from the call itself.
  const mode_t oldMask = umask(0);  // the result must not depend on the umask
  std::string error;
  const bool made = engine::EnsureFolder(folder, error);
  // Restored before the first ASSERT, which leaves the test on failure and would keep the mask at
  // 0 for later tests.
  umask(oldMask);

  ASSERT_TRUE(made) << error;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(temp.path() / "share"), 0700u);
  EXPECT_EQ(Mode(temp.path()), 0744u);  // an existing level is left as it was
}

TEST(DataFolder, EnsureFolderAcceptsAnExistingFolderAndLeavesItsMode) {
  TempFolder temp;
  fs::create_directories(temp.path());
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_all);
  std::string error;
  EXPECT_TRUE(engine::EnsureFolder(temp.path(), error)) << error;
  EXPECT_EQ(Mode(temp.path()), 0770u);
}

TEST(DataFolder, EnsureFolderFailsOnAFileInTheWay) {
  TempFolder temp;
  fs::create_directories(temp.path());
  meadow_test::WriteBytes(temp.path() / "meadow-dash", "not a folder");
  std::string error;
  EXPECT_FALSE(engine::EnsureFolder(temp.path() / "meadow-dash", error));
  EXPECT_NE(error.find("meadow-dash"), std::string::npos) << error;
  EXPECT_FALSE(engine::EnsureFolder(temp.path() / "meadow-dash" / "deeper", error));
  EXPECT_FALSE(engine::EnsureFolder("", error));
}

using Lock = engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeUntilItLetsGo) {
  TempFolder temp;
  const fs::path folder = temp.path() / "new" / "data";
  std::unique_ptr<Lock> first, second;
  std::string error;
  ASSERT_EQ(Lock::Take(folder, first, error), Lock::Outcome::kHeld) << error;
  EXPECT_TRUE(fs::is_directory(folder));
  // Another open of the lock file stands for another process: the lock is per open file.
  EXPECT_EQ(Lock::Take(folder, second, error), Lock::Outcome::kInUse);
  EXPECT_EQ(second, nullptr);
  // Destroying the holder releases the lock, so the same request that was just refused now
  // succeeds.
  first.reset();
  EXPECT_EQ(Lock::Take(folder, second, error), Lock::Outcome::kHeld) << error;
}

TEST(DataFolderLock, ALockFileThatIsALinkOrNotAFileIsRefusedWithoutWaiting) {
  TempFolder temp;
  fs::create_directories(temp.path());
  const fs::path outside = temp.path() / "outside";
  meadow_test::WriteBytes(outside, "keep");
  struct Case {
    const char* name;
    // Takes the path where the lock file belongs and the file outside the folder, and puts the
    // obstacle at the first.
    void (*make)(const fs::path& lock, const fs::path& outside);
  } cases[] = {
      {"link", [](const fs::path& l, const fs::path& o) { fs::create_symlink(o, l); }},
      {"dangling link",
       [](const fs::path& l, const fs::path& o) { fs::create_symlink(o.string() + "-no", l); }},
      {"pipe", [](const fs::path& l, const fs::path&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); }},
      {"folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = temp.path() / c.name;
    fs::create_directories(folder);
    c.make(folder / Lock::kFileName, outside);
    std::unique_ptr<Lock> lock;
    std::string error;
    EXPECT_EQ(Lock::Take(folder, lock, error), Lock::Outcome::kNoLock);
    EXPECT_NE(error.find(Lock::kFileName), std::string::npos) << error;
    EXPECT_EQ(meadow_test::ReadBytes(outside), "keep");
    // Opening a dangling link with creation allowed would make its target, so the target must
    // still be missing.
    EXPECT_FALSE(fs::exists(outside.string() + "-no"));
  }
}

}  // namespace
