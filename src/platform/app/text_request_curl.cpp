/*
 * Fetches a document with libcurl on a thread of its own and publishes the outcome in the
 * request's shared state. StartTextTransfer makes sure the library is loaded and starts Run; Run
 * calls Fetch without holding a lock and then fills the state under its mutex. While curl works,
 * OnBody collects the body up to the limit and OnProgress watches the cancelled flag. The threads
 * belong to one TextRequestWorkers, which joins finished ones when a new one arrives and the rest
 * when it is destroyed.
 */
#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <thread>

#include "platform/app/text_request.h"
#include "platform/app/text_transfer.h"

namespace engine {

namespace {

// The web library, loaded with the first request: a run that never asks for a document
// (every headless run) does not map it and the two dozen libraries it pulls in.
struct CurlLibrary {
  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*init)() = nullptr;
  CURLcode (*setopt)(CURL* curl, CURLoption option, ...) = nullptr;
  CURLcode (*perform)(CURL* curl) = nullptr;
  CURLcode (*getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
  void (*cleanup)(CURL* curl) = nullptr;
  const char* (*strerror)(CURLcode code) = nullptr;
  bool loaded = false;
};

template <class Function>
bool Resolve(void* library, const char* name, Function& function) {
  // Function is deduced from the member passed in, so each symbol is cast to the type declared in
  // CurlLibrary.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

CurlLibrary LoadCurl() {
  CurlLibrary curl;
  // The handle is never closed, because the resolved pointers stay in use for the rest of the run.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return curl;
  // The chain stops at the first symbol not found, so globalInit is called only when every pointer
  // is set.
  curl.loaded = Resolve(library, "curl_global_init", curl.globalInit) &&
                Resolve(library, "curl_easy_init", curl.init) &&
                Resolve(library, "curl_easy_setopt", curl.setopt) &&
                Resolve(library, "curl_easy_perform", curl.perform) &&
                Resolve(library, "curl_easy_getinfo", curl.getinfo) &&
                Resolve(library, "curl_easy_cleanup", curl.cleanup) &&
                Resolve(library, "curl_easy_strerror", curl.strerror) &&
                curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return curl;
}

// Loaded and set up once, by the first request; null when the library is missing.
const CurlLibrary* Curl() {
  // A static local is initialised once even when threads race for it. A failed load is remembered
  // too and not tried again.
  static const CurlLibrary curl = LoadCurl();
  return curl.loaded ? &curl : nullptr;
}

// What the transfer has read so far, and where it must stop.
struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  // Points into the request's state, which Run keeps alive for the whole transfer.
  const std::atomic<bool>* cancelled = nullptr;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Stops a body whose size the server did not announce. With a limit of 65536 and 60000 bytes
  // held, a piece of 8000 is refused whole.
  if (transfer.body.size() + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Any value but 0 makes curl abort the transfer.
  return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

void SetOptions(CURL* curl, const std::string& address, const TextRequestLimits& limits,
                Transfer& transfer) {
  // setopt is variadic, so nothing converts the arguments: number options must be passed as long
  // (hence 1L) and the _LARGE one as curl_off_t.
  const auto set = Curl()->setopt;
  set(curl, CURLOPT_URL, address.c_str());
  set(curl, CURLOPT_PROTOCOLS_STR, "https");
  set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(curl, CURLOPT_FOLLOWLOCATION, 1L);
  set(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
  set(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  set(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  set(curl, CURLOPT_NOSIGNAL, 1L);
  set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.caFile.empty()) set(curl, CURLOPT_CAINFO, limits.caFile.c_str());
  set(curl, CURLOPT_WRITEFUNCTION, OnBody);
  set(curl, CURLOPT_WRITEDATA, &transfer);
  set(curl, CURLOPT_NOPROGRESS, 0L);
  set(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  set(curl, CURLOPT_XFERINFODATA, &transfer);
}

// The body, or why there is none.
bool Fetch(const std::string& address, const TextRequestLimits& limits, TextRequest::State& state,
           std::string& out) {
  // Needs a loaded library; StartTextTransfer has checked that before the thread starts.
  const CurlLibrary& library = *Curl();
  CURL* curl = library.init();
  if (curl == nullptr) return out = "the web request could not be set up", false;
  Transfer transfer;
  transfer.maxBytes = limits.maxBytes;
  transfer.cancelled = &state.cancelled;
  SetOptions(curl, address, limits, transfer);
  const CURLcode code = library.perform(curl);
  long status = 0;
  library.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  library.cleanup(curl);
  // Tested before the general failure, since a stop by OnBody reaches here as a mere write error.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return out = fmt::format("the document is larger than {} bytes", limits.maxBytes), false;
  if (code != CURLE_OK) return out = library.strerror(code), false;
  // Redirects have been followed by now, so this is the status of the last answer. Other
  // successes, such as 204, are refused as well.
  if (status != 200) return out = fmt::format("the server answered {}", status), false;
  if (!IsPlainText(transfer.body))
    return out = "the document is not UTF-8 text without control characters", false;
  out = std::move(transfer.body);
  return true;
}

// Takes its arguments by value: the thread outlives the call that started it, and its share of the
// state keeps that valid after the TextRequest is gone.
void Run(std::string address, TextRequestLimits limits, std::shared_ptr<TextRequest::State> state) {
  std::string result;
  const bool ok = Fetch(address, limits, *state, result);
  // Locked only after the fetch, so a frame asking done() never waits for the network. Setting
  // done under the same lock means that whoever sees it also sees the result.
  std::lock_guard lock(state->mutex);
  state->ok = ok;
  (ok ? state->text : state->error) = std::move(result);
  state->done = true;
}

TextRequestWorkers& Workers() {
  // Created by the first transfer and destroyed at normal program exit, where the destructor ends
  // what still runs.
  static TextRequestWorkers workers;
  return workers;
}

}  // namespace

// A worker thread of its own per request, kept by the workers until it ends.
void StartTextTransfer(std::string address, TextRequestLimits limits,
                       std::shared_ptr<TextRequest::State> state) {
  if (Curl() == nullptr) {
    // No thread shares the state yet, so no lock is taken.
    state->error = "the web library (libcurl.so.4) could not be loaded";
    state->done = true;
    return;
  }
  Workers().Keep(std::thread(Run, std::move(address), std::move(limits), state), state);
}

TextRequestWorkers::~TextRequestWorkers() {
  std::lock_guard lock(mutex_);
  // All are cancelled before the first join, so they wind down side by side rather than one after
  // another.
  for (Worker& worker : workers_) worker.state->cancelled = true;
  for (Worker& worker : workers_) worker.thread.join();
}

void TextRequestWorkers::Keep(std::thread worker, std::shared_ptr<TextRequest::State> state) {
  std::lock_guard lock(mutex_);
  // Runs under the lock taken above and must not take mutex_ again, as std::mutex is not
  // recursive.
  ReapFinished();
  workers_.push_back({std::move(worker), std::move(state)});
}

// Joins the threads whose request has ended; they have nothing left to do but return.
void TextRequestWorkers::ReapFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    bool done = false;
    {
      std::lock_guard lock(worker.state->mutex);
      done = worker.state->done;
    }
    // Must come before the erase: destroying a std::thread that is still joinable terminates the
    // program.
    if (done) worker.thread.join();
    return done;
  });
}

}  // namespace engine
