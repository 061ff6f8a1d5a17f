/*
 * Opens files without waiting and then asks fstat about the open descriptor, so the check and the
 * reads or writes after it concern the same file even if the path is replaced in between.
 * ReadRegularFile closes its descriptor itself. OpenForWriting hands its descriptor to the caller,
 * and WriteAll leaves the one it is given open.
 */
#include "platform/app/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string Why(const std::filesystem::path& file, const char* what) {
  return "'" + file.string() + "' " + what;
}

std::string Why(const std::filesystem::path& file, int error) {
  return "'" + file.string() + "': " + std::strerror(error);
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& contents, std::string& error) {
  contents.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file leaves error untouched; only the return value tells it.
    if (errno == ENOENT) return FileRead::kMissing;
    error = Why(file, errno);
    return FileRead::kRefused;
  }
  struct stat info {};
  FileRead result = FileRead::kRefused;
  if (fstat(fd, &info) != 0) {
    error = Why(file, errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = Why(file, "is a folder, not a file");
  } else if (!S_ISREG(info.st_mode)) {
    error = Why(file, "is not a regular file (a pipe or a device?)");
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    error = Why(file, "is larger than the ") + std::to_string(maxBytes) + " bytes allowed";
  } else {
    result = FileRead::kRead;
    contents.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // A file that grows while it is read is cut at the allowed size.
    while (done < maxBytes) {
      // Once the reported size is filled, this makes room for up to 4096 bytes more, so that the
      // next read either reports the end or brings what was added since. A file of reported size 0
      // comes here on the first pass.
      if (done == contents.size()) contents.resize(std::min(maxBytes, done + 4096));
      const ssize_t n = ::read(fd, contents.data() + done, contents.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = Why(file, errno);
        result = FileRead::kRefused;
        break;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    // A file that shrank ends before its reported size; the unfilled rest is cut off.
    contents.resize(done);
  }
  ::close(fd);
  if (result != FileRead::kRead) contents.clear();
  return result;
}

int OpenForWriting(const std::filesystem::path& file, int flags, std::string& error) {
  const int fd = ::open(file.c_str(), flags | O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // ELOOP comes from O_NOFOLLOW. ENXIO is how a pipe without a reader fails under O_NONBLOCK; a
    // pipe that has one opens and is refused by the fstat check below.
    error = errno == ELOOP   ? Why(file, "is a symbolic link; the game does not write through one")
            : errno == ENXIO ? Why(file, "is not a regular file (a pipe or a device?)")
                             : Why(file, errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = Why(file, "is not a regular file (a pipe or a device?)");
    ::close(fd);
    return -1;
  }
  // Writes to a regular file never wait anyway; clear the flag for clarity.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    // One write may take only part of the text; the next pass goes on from there.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace engine
