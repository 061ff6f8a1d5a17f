#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Where the game keeps its durable files on the desktop: $XDG_DATA_HOME/meadow-dash when that
// variable holds an absolute path, otherwise ~/.local/share/meadow-dash (the home folder from
// HOME, or else the password database). Empty when no home folder is known.
std::filesystem::path DefaultDataFolder();

// Makes sure folder exists as a directory, creating it and any missing parents with
// permissions 0700 (settings are the player's own). Never throws; on failure error says why.
bool EnsureFolder(const std::filesystem::path& folder, std::string& error);

// One game per data folder: an advisory lock on the folder's lock file, taken without
// waiting and held while this object lives (the system lets go of it when the process ends,
// however it ends). Two games writing one folder would each overwrite the other's progress.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "game.lock";

  enum class Outcome {
    kHeld,    // this process now holds the folder
    kInUse,   // another process holds it
    kNoLock,  // the lock file cannot be made (a read-only folder, say): error says why
  };
  // Creates the folder when it is missing. The lock file is opened without following a link
  // and must be a regular file.
  static Outcome Take(const std::filesystem::path& folder, std::unique_ptr<DataFolderLock>& lock,
                      std::string& error);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
