// The number reading and writing that stands in where the standard library lacks the
// floating-point forms (the browser build): it must agree with the standard's.
#include "platform/core/charconv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

template <class T>
void ExpectSameAsStandard(const std::string& text) {
  SCOPED_TRACE("text '" + text + "'");
  const char* first = text.data();
  const char* last = first + text.size();
  T expected = T(42), actual = T(42);
  const auto standard = std::from_chars(first, last, expected);
  const auto ours = engine::FromCharsByStrtod(first, last, actual);
  EXPECT_EQ(ours.ec, standard.ec);
  if (standard.ec != std::errc::invalid_argument) {
    EXPECT_EQ(ours.ptr - first, standard.ptr - first);
  }
  if (standard.ec != std::errc()) return;
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
  } else {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
  }
}

TEST(FromCharsByStrtod, ReadsAsTheStandardDoes) {
  const char* cases[] = {
      // plain, signed, exponents, partial reads
      "1.5",
      "-0.25",
      "1e3",
      "-2.5E-3",
      ".5",
      "5.",
      "0",
      "-0",
      "1.5abc",
      "1e",
      "1e+",
      "7 8",
      // what from_chars refuses and strtod would take
      " 1",
      "\t1",
      "+1",
      "0x10",
      "-0x1p3",
      "0X1",
      // nothing to read
      "",
      "-",
      "abc",
      ".",
      "e5",
      "--1",
      // infinities and not-a-number
      "inf",
      "-inf",
      "infinity",
      "nan",
      "NaN",
      // out of range
      "1e999",
      "-1e999",
      // the kind of numbers the scripts hold
      "0.016666",
      "100",
      "2.25",
      "0.1",
  };
  for (const char* text : cases) {
    ExpectSameAsStandard<double>(text);
    ExpectSameAsStandard<float>(text);
  }
}

TEST(ShortestTextByFormat, ReadsBackAsTheStandardsShortestText) {
  const float cases[] = {0.1f,
                         1.0f / 3.0f,
                         -0.0f,
                         100.0f,
                         1e7f,
                         16777216.0f,
                         -2.5e-3f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         0.53333336f};
  for (float value : cases) {
    char ours[32], standard[32];
    engine::ShortestTextByFormat(value, ours, sizeof ours);
    auto result = std::to_chars(standard, standard + sizeof standard - 1, value);
    *result.ptr = '\0';
    SCOPED_TRACE(std::string("ours '") + ours + "', the standard's '" + standard + "'");
    EXPECT_EQ(std::strtod(ours, nullptr), std::strtod(standard, nullptr));
    EXPECT_LE(std::strlen(ours), std::strlen(standard) + 4);  // same digits, maybe 'e+NN'
  }
}

}  // namespace
