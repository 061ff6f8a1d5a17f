#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/trace.h"

namespace engine {

// Writes trace records as JSON lines to a file or to standard output, each record written
// through at once so that a crash loses nothing written before it.
//
// A pipe never holds the game for long: opening one waits at most kPipeWaitMs for a program
// to read it, and a record waits at most as long for the reader to make room. A record that
// cannot be written (a full disk, a reader gone, that wait over) ends the writing: failure()
// says why and the failure handler is told once.
class TraceWriter : public TraceSink {
 public:
  static constexpr int kPipeWaitMs = 5000;

  // Opens path for writing ("-" is standard output). On failure returns null and sets error.
  // waitMs bounds each wait on a pipe.
  static std::unique_ptr<TraceWriter> Open(const std::string& path, std::string& error,
                                           int waitMs = kPipeWaitMs);

  // Writes to descriptor fd, closed at the end when owned; name is its path for messages.
  TraceWriter(int fd, bool owned, std::string name = "the trace", int waitMs = kPipeWaitMs);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() override;

  void Write(const Json& record) override;

  // "" while every record was written; else why the first one that failed was not.
  const std::string& failure() const { return failure_; }
  void SetFailureHandler(std::function<void()> handler) { onFailure_ = std::move(handler); }

 private:
  std::string WriteLine(const std::string& line);

  int fd_;
  bool owned_;  // closed on destruction (not standard output)
  std::string name_;
  int waitMs_;
  int restoreFlags_ = -1;  // standard output's flags before the writer made it non-blocking
  std::string failure_;
  std::function<void()> onFailure_;
};

}  // namespace engine
