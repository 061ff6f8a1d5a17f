// The browser's transport for text requests: the page's own fetch, answered on the main
// thread between frames. The browser follows redirects itself and applies its own rules to
// them (an https page never loads an http address); the server must allow the page's origin.
// The size limit is checked on the whole body once it is in, and a request given up still
// runs to its end (its answer is dropped with its state).
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <cstring>

#include "platform/app/text_transfer.h"

namespace engine {

namespace {

struct Pending {
  std::shared_ptr<TextRequest::State> state;
  std::size_t maxBytes = 0;
};

void Finish(emscripten_fetch_t* fetch, bool ok, std::string result) {
  auto* pending = static_cast<Pending*>(fetch->userData);
  {
    std::lock_guard lock(pending->state->mutex);
    pending->state->ok = ok;
    (ok ? pending->state->text : pending->state->error) = std::move(result);
    pending->state->done = true;
  }
  delete pending;
  emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) {
  const auto* pending = static_cast<const Pending*>(fetch->userData);
  if (fetch->status != 200)
    return Finish(fetch, false, fmt::format("the server answered {}", fetch->status));
  if (fetch->numBytes > pending->maxBytes)
    return Finish(fetch, false,
                  fmt::format("the document is larger than {} bytes", pending->maxBytes));
  std::string body(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  if (!IsPlainText(body))
    return Finish(fetch, false, "the document is not UTF-8 text without control characters");
  Finish(fetch, true, std::move(body));
}

void OnError(emscripten_fetch_t* fetch) {
  // Status 0: the browser gave no answer (no network, a refused origin, the time ran out).
  Finish(fetch, false,
         fetch->status == 0 ? std::string("the request failed (no answer)")
                            : fmt::format("the server answered {}", fetch->status));
}

}  // namespace

void StartTextTransfer(std::string address, TextRequestLimits limits,
                       std::shared_ptr<TextRequest::State> state) {
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<unsigned long>(limits.totalTimeoutMs);
  attributes.onsuccess = OnSuccess;
  attributes.onerror = OnError;
  attributes.userData = new Pending{state, limits.maxBytes};
  if (emscripten_fetch(&attributes, address.c_str()) == nullptr) {
    delete static_cast<Pending*>(attributes.userData);
    std::lock_guard lock(state->mutex);
    state->error = "the request could not be started";
    state->done = true;
  }
}

}  // namespace engine
