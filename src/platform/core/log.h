#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { kInfo, kWarning, kError };

// The debug log. Every line goes to the trace (kind "log"); warnings and errors also go to
// standard error so that a developer sees them without a trace file.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Tests silence standard error without losing the trace records.
  static void SetEchoToStderr(bool echo);
};

}  // namespace engine
