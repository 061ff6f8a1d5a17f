#pragma once

// Given to every C++ file of the browser build (cmake/web_libraries.cmake): what its older
// standard library (libc++ 13) lacks of C++20 and the game uses, under the standard names.
#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point from_chars, read by strtod under from_chars's rules.
#if !defined(__cpp_lib_to_chars)
#include "platform/core/chars_by_strtod.h"
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return ::engine::FromCharsByStrtod(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return ::engine::FromCharsByStrtod(first, last, value);
}
}  // namespace std
#endif
#endif
