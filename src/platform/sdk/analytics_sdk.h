#pragma once

#include <string_view>

#include "platform/core/trace.h"

namespace engine {

// The analytics SDK: named events with at most one parameter, fire and forget. Every event
// is written to the trace (kind "analytics") before the implementation sends it.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::string_view param, int value);
  void LogEvent(std::string_view name, std::string_view param, std::string_view value);

 protected:
  // event is {name} or {name, param, value}.
  virtual void Send(const Json& event) = 0;

 private:
  void Record(const Json& event);
};

}  // namespace engine
