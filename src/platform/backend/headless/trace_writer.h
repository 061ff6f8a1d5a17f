#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/trace.h"

namespace engine {

// Writes trace records as JSON lines to a file or to standard output, flushing after every
// record so that a crash loses nothing written before it.
class TraceWriter : public TraceSink {
 public:
  // Opens path for writing ("-" is standard output). On failure returns null and sets error.
  static std::unique_ptr<TraceWriter> Open(const std::string& path, std::string& error);

  explicit TraceWriter(std::FILE* file, bool owned) : file_(file), owned_(owned) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() override;

  void Write(const Json& record) override;

 private:
  std::FILE* file_;
  bool owned_;  // closed on destruction (not standard output)
};

}  // namespace engine
