#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

namespace engine {

// from_chars for a floating-point type by strtod/strtof on a copy, held to from_chars's rules:
// no leading blanks or '+', a hexadecimal prefix read as the 0 before it, out of range an
// error that leaves the value as it was. For standard libraries without the floating-point
// forms (the browser build's); compiled everywhere so that it is tested against them.
template <class T>
std::from_chars_result FromCharsByStrtod(const char* first, const char* last, T& value) {
  static_assert(std::is_floating_point_v<T>);
  if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
    return {first, std::errc::invalid_argument};
  std::string copy(first, last);
  const std::size_t sign = copy[0] == '-' ? 1 : 0;
  if (copy.size() > sign + 1 && copy[sign] == '0' &&
      (copy[sign + 1] == 'x' || copy[sign + 1] == 'X'))
    copy.resize(sign + 1);
  char* end = nullptr;
  errno = 0;
  const T read = std::is_same_v<T, float> ? static_cast<T>(std::strtof(copy.c_str(), &end))
                                          : static_cast<T>(std::strtod(copy.c_str(), &end));
  if (end == copy.c_str() || (sign == 1 && end == copy.c_str() + 1))
    return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - copy.c_str());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc()};
}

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
