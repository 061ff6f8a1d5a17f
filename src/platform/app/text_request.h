#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// Bounds of a text request: every request is https only (redirects too), verified against the
// system's certificate authorities (or caFile, for tests), and stopped at these limits.
struct TextRequestLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  std::size_t maxBytes = 64 * 1024;
  long maxRedirects = 3;
  std::string caFile;  // "" = the system's authorities
};

// A web request for a plain-text document, made on a worker thread so that no frame waits for
// it; a frame asks whether it is done. The text it gives is valid UTF-8 without control
// characters other than line breaks and tabs: any other body is refused as an error.
class TextRequest {
 public:
  // The worker's state, shared with the thread that fills it.
  struct State {
    std::mutex mutex;
    bool done = false;
    bool ok = false;
    std::string text;   // the body, when ok
    std::string error;  // why not, otherwise
    std::atomic<bool> cancelled{false};
  };

  // Starts the request; an address that is not https ends at once with an error.
  static std::shared_ptr<TextRequest> Start(std::string address, TextRequestLimits limits = {});
  ~TextRequest();

  bool done() const;
  bool ok() const;
  std::string text() const;
  std::string error() const;
  const std::string& address() const { return address_; }

 private:
  TextRequest(std::string address, std::shared_ptr<State> state)
      : address_(std::move(address)), state_(std::move(state)) {}
  std::string address_;
  std::shared_ptr<State> state_;
};

// Whether text is valid UTF-8 holding no control characters other than line feed, carriage
// return and tab (no C0 controls, no DEL, no C1 controls).
bool IsPlainText(std::string_view text);

// The worker threads of text requests. A request given up early is cancelled and its thread
// kept here; the application's end cancels and joins whatever is still running.
class TextRequestWorkers {
 public:
  ~TextRequestWorkers();
  void Keep(std::thread worker, std::shared_ptr<TextRequest::State> state);

 private:
  void ReapFinished();
  struct Worker {
    std::thread thread;
    std::shared_ptr<TextRequest::State> state;
  };
  std::mutex mutex_;
  std::vector<Worker> workers_;
};

}  // namespace engine
