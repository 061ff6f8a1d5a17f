/*
 * Carries out what the game asks of the device: opening addresses, capturing the screen and
 * locating asset files. OpenURL and CaptureScreenshot check their input first, then go through a
 * handler that the backend sets, and record the outcome in the trace when a Runtime exists.
 * Without a handler an accepted address is still traced, while a capture is refused. Constructing
 * an App also numbers the launch and creates its services.
 */
#include "platform/app/application.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/services.h"

namespace engine {

namespace {

// Counts up across every App of the process; the first one gets 1, so 0 is never a launch number
// at the start.
std::atomic<std::uint64_t> launches{0};

// Only the address is lowered, so scheme must be given in lower case: "HTTPS:" matches "https:".
bool StartsWithScheme(std::string_view address, std::string_view scheme) {
  if (address.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), address.begin(), [](char s, char a) {
    return s == std::tolower(static_cast<unsigned char>(a));
  });
}

bool HasAllowedScheme(std::string_view address) {
  return StartsWithScheme(address, "https:") || StartsWithScheme(address, "http:") ||
         StartsWithScheme(address, "mailto:");
}

// Blanks and control characters could end the address early or start a new line in a handler.
bool HasBlankOrControl(std::string_view address) {
  return std::any_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and count as blanks.
    return byte <= 0x20 || byte == 0x7f;
  });
}

}  // namespace

// The runtime's real-time clock reads 0 when its App is made.
App::App() : launch_(++launches), services_(std::make_unique<Services>()) {
  clock_.Set(MachineLocalTime(), 0.0);
}

// Defined here because the header only forward-declares Services, and unique_ptr needs the
// complete type to delete it.
App::~App() = default;

bool App::OpenURL(std::string_view address) {
  if (!HasAllowedScheme(address) || HasBlankOrControl(address)) {
    Log::Warning(
        fmt::format("OpenURL: refused '{}': only https:, http: and mailto: addresses "
                    "without blanks or control characters are opened",
                    address));
    return false;
  }
  const std::string text(address);
  // Traced before the handler runs, so the record comes ahead of anything the handler does. The
  // result is true even when no handler is set.
  if (Runtime::Exists()) Runtime::Get().trace().Emit("url", {{"address", text}});
  if (urlHandler_) urlHandler_(text);
  return true;
}

namespace {

// A name of one file, so that a capture can land nowhere but in its folder.
bool IsPlainFileName(const std::string& name) {
  // Both kinds of slash are refused on every platform, and "." and ".." because they name folders.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

bool App::CaptureScreenshot(const std::string& fileName, float scale) {
  if (!IsPlainFileName(fileName)) {
    Log::Error(fmt::format("screenshot: '{}' is not a plain file name; nothing written", fileName));
    return false;
  }
  if (screenshotFolder_.empty()) {
    Log::Warning("screenshot: no screenshot folder; nothing written");
    return false;
  }
  if (!captureHandler_) {
    Log::Info(fmt::format("screenshot: no screen to capture {} from", fileName));
    return false;
  }
  std::error_code error;
  // This overload reports failure through error and does not throw; a folder that already exists
  // is no error.
  std::filesystem::create_directories(screenshotFolder_, error);
  if (error) {
    Log::Error(
        fmt::format("screenshot: cannot make {}: {}", screenshotFolder_.string(), error.message()));
    return false;
  }
  const std::filesystem::path path = screenshotFolder_ / fileName;
  // An empty string means success, so the trace below lists only captures the handler reported as
  // written.
  if (const std::string why = captureHandler_(path, scale); !why.empty()) {
    Log::Error(fmt::format("screenshot {}: {}", path.string(), why));
    return false;
  }
  if (Runtime::Exists()) Runtime::Get().trace().Emit("screenshot", {{"path", path.string()}});
  return true;
}

std::filesystem::path FindAsset(std::string_view relative) {
  const std::filesystem::path local = std::filesystem::path("assets") / relative;
  std::error_code error;
  // A failed check counts as not found and falls through to the source tree. That second path is
  // returned unchecked, so a caller may get a path to a file that does not exist.
  if (std::filesystem::exists(local, error)) return local;
  return std::filesystem::path(MEADOW_SOURCE_DIR) / "assets" / relative;
}

}  // namespace engine
