#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

std::string Why(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Writes all of contents to descriptor fd.
std::string WriteAll(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Why("write");
    done += static_cast<std::size_t>(n);
  }
  return "";
}

// The rename itself is durable only once the folder's entry is on the disk.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporary file gets what write gives it (write: "" or why not), is flushed to the
// disk and renamed over file.
template <typename Write>
std::string ReplaceAtomically(const std::filesystem::path& file, Write write) {
  const std::filesystem::path temporary = file.string() + ".tmp";
  // The temporary file is ours alone: whatever stands under its name (a file left by a crash,
  // or a symbolic link that would lead the write elsewhere) is removed, never written through,
  // and the new one is made afresh.
  ::unlink(temporary.c_str());
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Why("open");
  std::string error = write(fd);
  if (error.empty() && ::fsync(fd) != 0) error = Why("fsync");
  if (::close(fd) != 0 && error.empty()) error = Why("close");
  if (error.empty() && std::rename(temporary.c_str(), file.c_str()) != 0) error = Why("rename");
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  SyncFolder(file.parent_path());
  return "";
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  return WriteFileAtomically(file, std::vector<std::string_view>{contents});
}

std::string WriteFileAtomically(const std::filesystem::path& file,
                                const std::vector<std::string_view>& parts) {
  return ReplaceAtomically(file, [&parts](int fd) {
    for (std::string_view part : parts) {
      if (std::string error = WriteAll(fd, part); !error.empty()) return error;
    }
    return std::string();
  });
}

std::string CopyFileAtomically(const std::filesystem::path& from,
                               const std::filesystem::path& file) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return Why("open");
  struct stat info {};
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return "open: " + from.string() + " is not a regular file";
  }
  std::string error = ReplaceAtomically(file, [in](int fd) {
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Why("read");
      if (n == 0) return std::string();
      if (std::string error = WriteAll(fd, {buffer, static_cast<std::size_t>(n)}); !error.empty())
        return error;
    }
  });
  ::close(in);
  return error;
}

}  // namespace engine
