/*
 * Finds the per-user data folder, creates it on demand and guards it with a lock file. Take runs
 * EnsureFolder first, so even an attempt that ends without the lock may leave new directories
 * behind. Failures come back as text naming the path, built from errno before another call can
 * change it.
 */
#include "platform/prefs/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr const char* kFolderName = "meadow-dash";

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // HOME may be unset under some service managers; the password database still knows.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with found still null means the user has no entry, so both are tested. pw_dir
  // points into buffer and is copied into the returned path before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_dir;
  }
  return {};
}

// Follows links, so a link to a directory counts. The error_code overload turns a failed lookup
// into false instead of an exception.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// mkdir honours the umask; chmod afterwards so the folder is 0700 whatever the umask.
bool MakeFolder(const std::filesystem::path& path, std::string& error) {
  // EEXIST is let through because another process may make the folder after the caller's check;
  // IsFolder below then tells a directory from a file.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!IsFolder(path)) {
    error = path.string() + ": exists and is not a folder";
    return false;
  }
  chmod(path.c_str(), 0700);
  return true;
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the base-directory convention and are ignored.
  if (dataHome != nullptr && dataHome[0] == '/')
    return std::filesystem::path(dataHome) / kFolderName;
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / kFolderName;
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& error) {
  if (folder.empty()) {
    error = "the data folder path is empty";
    return false;
  }
  if (IsFolder(folder)) return true;
  // Create the missing ancestors outermost first; existing ones are left as they are.
  std::vector<std::filesystem::path> missing;
  // With only /home/a present, /home/a/.local/share collects share, then .local, and the reverse
  // loop makes .local first.
  for (auto path = folder.lexically_normal(); !path.empty() && !IsFolder(path);
       path = path.parent_path()) {
    missing.push_back(path);
    // The root is its own parent, so without this stop the walk would never end there.
    if (path == path.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!MakeFolder(*it, error)) return false;
  }
  return true;
}

DataFolderLock::Outcome DataFolderLock::Take(const std::filesystem::path& folder,
                                             std::unique_ptr<DataFolderLock>& lock,
                                             std::string& error) {
  // Lets go of a lock the caller still holds here; otherwise retaking the same folder would
  // collide with it and give kInUse.
  lock.reset();
  if (!EnsureFolder(folder, error)) return Outcome::kNoLock;
  const std::filesystem::path file = folder / kFileName;
  // O_NONBLOCK keeps the open from waiting on a special file, which the fstat check then refuses.
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the lock
  // longer than the game.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = file.string() + ": " + std::strerror(errno);
    return Outcome::kNoLock;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = file.string() + ": not a regular file";
    return Outcome::kNoLock;
  }
  int rc;
  while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // Saved first, since close may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Outcome::kInUse;
    error = file.string() + ": " + std::strerror(why);
    return Outcome::kNoLock;
  }
  lock.reset(new DataFolderLock(fd));
  return Outcome::kHeld;
}

// Closing the descriptor releases the flock. The file stays on disk, as its presence alone does
// not mark the folder as taken.
DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
