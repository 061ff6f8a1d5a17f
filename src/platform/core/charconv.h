#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "platform/core/chars_by_strtod.h"

namespace engine {

// std::from_chars, floating point included wherever the standard library lacks it.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<T>) {
    return FromCharsByStrtod(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
#else
  return std::from_chars(first, last, value);
#endif
}

// The shortest text that reads back as exactly this float, by the formatting library; ended
// by a NUL in buffer (32 bytes are enough). Compiled everywhere so that it is tested.
inline void ShortestTextByFormat(float value, char* buffer, std::size_t size) {
  auto result = fmt::format_to_n(buffer, size - 1, "{}", value);
  *result.out = '\0';
}

// The shortest text that reads back as exactly this float, ended by a NUL in buffer (32 bytes
// are enough).
inline void ShortestText(float value, char* buffer, std::size_t size) {
#if defined(__cpp_lib_to_chars)
  auto result = std::to_chars(buffer, buffer + size - 1, value);
  *result.ptr = '\0';
#else
  ShortestTextByFormat(value, buffer, size);
#endif
}

}  // namespace engine
