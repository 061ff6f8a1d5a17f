// The consent notice's text filter: any bytes as a fetched document. The filter must accept
// exactly the well-formed UTF-8 without control characters (other than line breaks and tabs),
// judged here by the table of well-formed byte sequences, and text it accepts must survive
// the notice's way to the screen: decoded, wrapped into lines and encoded again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/app/text_request.h"
#include "platform/ui/text_runs.h"
#include "scenes/front_layout.h"

namespace {

bool In(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// Length of the well-formed sequence at i (by its lead byte's table row), or 0.
std::size_t WellFormedAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned char {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
  };
  const unsigned char b = at(0);
  if (b <= 0x7F) return 1;
  if (In(b, 0xC2, 0xDF)) return In(at(1), 0x80, 0xBF) ? 2 : 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  if (In(b, 0xE0, 0xEF)) return In(at(1), low, high) && In(at(2), 0x80, 0xBF) ? 3 : 0;
  if (In(b, 0xF0, 0xF4))
    return In(at(1), low, high) && In(at(2), 0x80, 0xBF) && In(at(3), 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// C0 controls but line feed, carriage return and tab; DEL; and the C1 controls (C2 80-9F).
bool ControlAt(std::string_view s, std::size_t i, std::size_t length) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (length == 1) return (b < 0x20 && b != '\n' && b != '\r' && b != '\t') || b == 0x7F;
  return length == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

bool Plain(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = WellFormedAt(s, i);
    if (length == 0 || ControlAt(s, i, length)) return false;
    i += length;
  }
  return true;
}

// The text without its blanks and line breaks, which the wrapping turns into line ends.
std::string Unspaced(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool plain = engine::IsPlainText(text);
  if (plain != Plain(text)) std::abort();
  if (!plain) return 0;
  if (engine::ui::EncodeUtf8(engine::ui::DecodeUtf8(text)) != text) std::abort();
  // Wrapped lines hold every character of the notice but blanks, in order, none too long.
  constexpr std::size_t kWidth = 24;
  std::string joined;
  for (const std::string& line : game::front::WrapLines(text, kWidth)) {
    if (engine::ui::DecodeUtf8(line).size() > kWidth) std::abort();
    joined += Unspaced(line);
  }
  if (joined != Unspaced(text)) std::abort();
  return 0;
}
