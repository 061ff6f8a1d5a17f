#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Receives finished trace records (one JSON object each, with t, frame and kind first).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(const Json& record) = 0;
};

// The trace of one run of the application. Engine modules emit records as their effects
// happen; the runtime stamps them with the real time and the frame number.
class Trace {
 public:
  void SetSink(TraceSink* sink) { sink_ = sink; }
  bool enabled() const { return sink_ != nullptr; }
  void SetClock(std::function<double()> realTime, std::function<long long()> frame);

  // Writes {t, frame, kind, ...fields}. Does nothing without a sink.
  void Emit(std::string_view kind, const Json& fields = Json::object());

 private:
  TraceSink* sink_ = nullptr;
  std::function<double()> realTime_;
  std::function<long long()> frame_;
};

// A float written so that it reads back as the same float, without the noise digits that
// widening it to double would add (3.3f is written 3.3, not 3.299999952316284).
double TraceNumber(float value);

}  // namespace engine
