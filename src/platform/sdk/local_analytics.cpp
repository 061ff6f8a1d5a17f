#include "platform/sdk/local_analytics.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <fstream>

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
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out.flush();
  if (out || warned_) return;
  warned_ = true;
  Log::Warning(fmt::format("analytics stand-in: cannot append to '{}'", file_.string()));
}

}  // namespace engine
