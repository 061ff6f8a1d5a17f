#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend/headless/trace_writer.h"

namespace meadow_fuzz {

// Reads the fuzzer's bytes from the front; past the end every read gives zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Short() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  float Float() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Up to max bytes of text, its length taken from the next byte.
  std::string Text(std::size_t max) {
    const std::size_t length = std::min<std::size_t>(Byte(), max);
    std::string text;
    while (text.size() < length && !empty()) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The harness's trace writer, writing into nothing: every record is serialised as in a run.
inline engine::TraceWriter NullTrace() {
  return engine::TraceWriter(::open("/dev/null", O_WRONLY | O_CLOEXEC), true, "/dev/null");
}

// A folder of its own in shared memory (syncs cost nothing there), emptied on entry and
// removed at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* name) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    path_ = base / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace meadow_fuzz
