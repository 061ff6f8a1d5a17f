#include "platform/backend/headless/trace_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {

namespace {

bool IsPipe(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

std::unique_ptr<TraceWriter> TraceWriter::Open(const std::string& path, std::string& error,
                                               int waitMs) {
  if (path == "-") {
    auto writer = std::make_unique<TraceWriter>(STDOUT_FILENO, false, "standard output", waitMs);
    // A pipe on standard output is written without blocking, so a reader that stops cannot
    // hold the game; the flags are given back at the end.
    if (IsPipe(STDOUT_FILENO)) {
      writer->restoreFlags_ = ::fcntl(STDOUT_FILENO, F_GETFL);
      if (writer->restoreFlags_ >= 0)
        ::fcntl(STDOUT_FILENO, F_SETFL, writer->restoreFlags_ | O_NONBLOCK);
    }
    return writer;
  }
  // Without blocking, a pipe with no reader fails at once (ENXIO) instead of waiting for one
  // for ever: it is tried again for a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int fd = -1;
  while ((fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644)) <
             0 &&
         (errno == ENXIO || errno == EINTR) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (fd < 0) {
    error = "cannot write the trace to '" + path + "': " +
            (errno == ENXIO
                 ? "it is a pipe that no program reads (waited " + std::to_string(waitMs) + " ms)"
                 : std::string(std::strerror(errno)));
    return nullptr;
  }
  return std::make_unique<TraceWriter>(fd, true, "'" + path + "'", waitMs);
}

TraceWriter::TraceWriter(int fd, bool owned, std::string name, int waitMs)
    : fd_(fd), owned_(owned), name_(std::move(name)), waitMs_(waitMs) {}

TraceWriter::~TraceWriter() {
  if (restoreFlags_ >= 0) ::fcntl(fd_, F_SETFL, restoreFlags_);
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void TraceWriter::Write(const Json& record) {
  if (!failure_.empty()) return;
  // Log text may hold bytes that are not UTF-8; replace them rather than lose the record.
  std::string line = record.dump(-1, ' ', false, Json::error_handler_t::replace);
  line += '\n';
  const std::string why = WriteLine(line);
  if (why.empty()) return;
  failure_ = "cannot write the trace to " + name_ + ": " + why;
  if (onFailure_) onFailure_();
}

std::string TraceWriter::WriteLine(const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EPIPE) return "its reader has gone";
    if (errno != EAGAIN) return std::strerror(errno);
    pollfd wait{fd_, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, waitMs_);
    if (ready == 0) return "its reader stopped reading (waited " + std::to_string(waitMs_) + " ms)";
    if (ready < 0 && errno != EINTR) return std::strerror(errno);
  }
  return {};
}

}  // namespace engine
