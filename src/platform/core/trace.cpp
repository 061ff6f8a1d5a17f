/*
 * Stamps trace records with time and frame and hands them to the sink.
 */
#include "platform/core/trace.h"

#include <cstdlib>

#include "platform/core/charconv.h"

namespace engine {

void Trace::SetClock(std::function<double()> realTime, std::function<long long()> frame) {
  realTime_ = std::move(realTime);
  frame_ = std::move(frame);
}

void Trace::Emit(std::string_view kind, const Json& fields) {
  if (sink_ == nullptr) return;
  Json record = Json::object();
  record["t"] = realTime_ ? realTime_() : 0.0;
  record["frame"] = frame_ ? frame_() : 0;
  record["kind"] = kind;
  // Ordered JSON keeps insertion order; a field named like a stamp replaces its value in place.
  for (const auto& [key, value] : fields.items()) record[key] = value;
  sink_->Write(record);
}

double TraceNumber(float value) {
  char buffer[32];
  ShortestText(value, buffer, sizeof buffer);
  // Parsing the short text gives the double nearest to it.
  return std::strtod(buffer, nullptr);
}

}  // namespace engine
