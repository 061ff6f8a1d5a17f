/*
 * Turns each LogEvent overload into a small JSON object and passes it to Record, which traces it
 * and hands the same object to the subclass's Send.
 */
#include "platform/sdk/analytics_sdk.h"

#include "platform/core/runtime.h"

namespace engine {

void AnalyticsSdk::Record(const Json& event) {
  // Without a Runtime only the trace is skipped; the event is still sent.
  if (Runtime::Exists()) Runtime::Get().trace().Emit("analytics", event);
  Send(event);
}

void AnalyticsSdk::LogEvent(std::string_view name) { Record({{"name", name}}); }

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view param, int value) {
  Record({{"name", name}, {"param", param}, {"value", value}});
}

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view param, std::string_view value) {
  Record({{"name", name}, {"param", param}, {"value", value}});
}

}  // namespace engine
