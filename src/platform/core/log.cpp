/*
 * Sends each line to the trace if a runtime exists, and echoes warnings and errors to standard
 * error unless that is switched off.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/core_runtime.h"

namespace engine {

namespace {
// Shared by the whole process, so the setting outlasts a single runtime.
bool echoToStderr = true;
}

void Log::Info(std::string_view text) { Write(LogLevel::kInfo, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::kWarning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::kError, text); }
void Log::SetEchoToStderr(bool echo) { echoToStderr = echo; }

void Log::Write(LogLevel level, std::string_view text) {
  const char* levelName = level == LogLevel::kInfo      ? "info"
                          : level == LogLevel::kWarning ? "warning"
                                                        : "error";
  if (CoreRuntime::Exists())
    CoreRuntime::Get().trace().Emit("log", {{"text", text}, {"level", levelName}});
  if (echoToStderr && level != LogLevel::kInfo) {
    // A view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", levelName, static_cast<int>(text.size()), text.data());
  }
}

}  // namespace engine
