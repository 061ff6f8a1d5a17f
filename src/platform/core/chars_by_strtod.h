#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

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

}  // namespace engine
