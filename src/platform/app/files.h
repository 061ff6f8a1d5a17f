#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reading and writing the game's own files (its assets and the files of the data folder) so
// that nothing found in their place can hang the game or lead a write elsewhere.

// The game's content files are a few kilobytes; none may be larger than this.
inline constexpr std::size_t kMaxAssetBytes = 4u << 20;

// What ReadRegularFile found.
enum class FileRead {
  kRead,     // contents holds the whole file
  kMissing,  // there is no such file
  kRefused,  // error says why: not a regular file, too large, or unreadable
};

// Reads the whole file, which must be a regular file of at most maxBytes. It is opened
// without waiting, so a pipe or a device in its place is refused at once rather than read.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& contents, std::string& error);

// Opens a file of the data folder for writing (open(2) flags such as O_APPEND | O_CREAT;
// O_WRONLY is added), never through a symbolic link, dangling or not, and only when it is
// a regular file; a pipe in its place is not waited on. Returns the descriptor, or -1 and
// why. Created files are the owner's only (0600).
int OpenForWriting(const std::filesystem::path& file, int flags, std::string& error);

// Writes all of text to descriptor fd; "" or why not.
std::string WriteAll(int fd, const std::string& text);

}  // namespace engine
