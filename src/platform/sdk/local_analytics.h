#pragma once

#include <filesystem>

#include "platform/sdk/analytics_sdk.h"

namespace engine {

// The analytics SDK's local stand-in: appends each event as one JSON line (its fields plus
// "time", the UTC date and time) to a file, typically analytics.jsonl in the data folder.
// Without a file it only traces. A file that cannot be written is logged once; the game goes
// on, as with any fire-and-forget service.
class LocalAnalytics : public AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  LocalAnalytics() = default;
  explicit LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& file() const { return file_; }

 protected:
  void Send(const Json& event) override;

 private:
  std::filesystem::path file_;
  bool warned_ = false;
};

}  // namespace engine
