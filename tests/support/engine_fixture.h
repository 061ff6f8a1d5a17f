#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace meadow_test {

// Keeps every trace record written while it is installed.
class CapturingSink : public engine::TraceSink {
 public:
  void Write(const engine::Json& record) override { records.push_back(record); }

  // The records of the kind, from record number `from` on (a test's mark) to the last.
  std::vector<engine::Json> OfKind(std::string_view kind, std::size_t from = 0) const {
    std::vector<engine::Json> found;
    for (std::size_t i = from; i < records.size(); ++i) {
      if (records[i]["kind"] == kind) found.push_back(records[i]);
    }
    return found;
  }

  // The ad records from record number `from` on, each as "op" or "op placement".
  std::vector<std::string> AdCalls(std::size_t from = 0) const {
    std::vector<std::string> calls;
    for (const auto& r : OfKind("ad", from)) {
      std::string call = r["op"].get<std::string>();
      if (r.contains("placement")) call += " " + r["placement"].get<std::string>();
      calls.push_back(call);
    }
    return calls;
  }

  // How many records of the kind have the string value under key.
  int Count(std::string_view kind, const std::string& key, const std::string& value) const {
    int n = 0;
    for (const auto& r : OfKind(kind)) n += r.value(key, "") == value ? 1 : 0;
    return n;
  }

  // The texts of the log records, in order.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const auto& r : OfKind("log")) texts.push_back(r["text"].get<std::string>());
    return texts;
  }

  // Whether some log record's text holds every one of the pieces.
  bool Logged(std::initializer_list<std::string_view> pieces) const {
    for (const auto& text : LogTexts()) {
      bool all = true;
      for (auto piece : pieces) all = all && text.find(piece) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  std::vector<engine::Json> records;
};

// A fresh runtime with an empty scene "test" loaded and its trace captured. Only one runtime
// may exist at a time, so each test gets its own through this fixture.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    engine::Log::SetEchoToStderr(false);
    runtime.trace().SetSink(&sink);
    runtime.LoadScene(std::make_unique<engine::Scene>("test"));
  }
  ~EngineFixture() override { engine::Log::SetEchoToStderr(true); }

  engine::Scene& scene() { return *runtime.scene(); }
  engine::Time& time() { return runtime.time(); }

  // Runs n frames of dt real seconds each.
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) runtime.Frame(dt);
  }
  // Runs the frames of `seconds` real seconds at fps frames a second.
  void Tick(double seconds, int fps = 60) {
    Frames(static_cast<int>(std::lround(seconds * fps)), 1.0 / fps);
  }

  CapturingSink sink;  // declared first: it outlives the runtime's teardown records
  engine::Runtime runtime;
};

}  // namespace meadow_test
