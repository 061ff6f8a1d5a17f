#include "platform/sdk/local_analytics.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>

#include "platform/app/files.h"
#include "platform/core/log.h"

namespace engine {

namespace {
std::string UtcNow() {
  const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", now);
}
}  // namespace

void LocalAnalytics::Send(const Json& event) {
  if (file_.empty()) return;
  Json line = {{"time", UtcNow()}};
  for (const auto& [key, value] : event.items()) line[key] = value;
  std::error_code ignored;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
  // Appended only to a regular file of the folder: never through a symbolic link, and a pipe
  // in its place is not waited on.
  std::string error;
  const int fd = OpenForWriting(file_, O_APPEND | O_CREAT, error);
  if (fd >= 0) {
    const std::string why =
        WriteAll(fd, line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    if (!why.empty()) error = fmt::format("'{}': {}", file_.string(), why);
    ::close(fd);
  }
  if (error.empty() || warned_) return;
  warned_ = true;
  Log::Warning(fmt::format("analytics stand-in: events are not written to the file: {}", error));
}

}  // namespace engine
