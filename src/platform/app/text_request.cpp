/*
 * Checks an address before any transfer starts and gives frames a locked view of the result. Start
 * creates the shared state, then either ends it at once with an error or passes it to
 * StartTextTransfer, which fills it. IsPlainText, built on a strict UTF-8 decoder, judges the
 * address here and is open to the transport for the body.
 */
#include "platform/app/text_request.h"

#include <algorithm>
#include <cctype>

#include "platform/app/text_transfer.h"

namespace engine {

namespace {

bool StartsWithHttps(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  // The scheme alone, with nothing after it, is refused too.
  if (address.size() <= kScheme.size()) return false;
  return std::equal(kScheme.begin(), kScheme.end(), address.begin(), [](char s, char a) {
    return s == std::tolower(static_cast<unsigned char>(a));
  });
}

// A continuation byte of UTF-8 at i.
bool Continuation(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// The code point at i and its length, or 0 for a malformed, overlong or surrogate sequence.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t length = b < 0x80           ? 1
                       : (b >> 5) == 0x6  ? 2
                       : (b >> 4) == 0xE  ? 3
                       : (b >> 3) == 0x1E ? 4
                                          : 0;
  if (length == 0) return 0;
  // Keeps the payload bits of the first byte. For the bytes C3 A9 the length is 2 and the mask
  // 0x1F, so c starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
  c = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!Continuation(text, i + k)) return 0;
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast holds the smallest code point that needs each length: C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool IsControl(char32_t c) {
  if (c == '\n' || c == '\r' || c == '\t') return false;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

bool IsPlainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = DecodeAt(text, i, c);
    if (length == 0 || IsControl(c)) return false;
    // The length is at least 1 here, so the loop always moves on.
    i += length;
  }
  return true;
}

std::shared_ptr<TextRequest> TextRequest::Start(std::string address, TextRequestLimits limits) {
  auto state = std::make_shared<State>();
  std::shared_ptr<TextRequest> request(new TextRequest(address, state));
  // Needed beside IsPlainText, which lets spaces, tabs and line breaks through.
  const bool blankOrControl = std::any_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  if (!StartsWithHttps(address) || blankOrControl || !IsPlainText(address)) {
    // Set without the mutex, since no other thread has the state yet.
    state->error = "only https addresses are requested";
    state->done = true;
    return request;
  }
  StartTextTransfer(std::move(address), std::move(limits), state);
  return request;
}

// A request given up before its end stops its transfer at the worker's next progress check.
TextRequest::~TextRequest() { state_->cancelled = true; }

bool TextRequest::done() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

bool TextRequest::ok() const {
  std::lock_guard lock(state_->mutex);
  return state_->ok;
}

std::string TextRequest::text() const {
  std::lock_guard lock(state_->mutex);
  // Copied under the lock; a reference would be read after the lock is gone.
  return state_->text;
}

std::string TextRequest::error() const {
  std::lock_guard lock(state_->mutex);
  return state_->error;
}

}  // namespace engine
