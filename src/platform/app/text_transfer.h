#pragma once

#include <memory>
#include <string>

#include "platform/app/text_request.h"

namespace engine {

// The transport under TextRequest: fetches an address that TextRequest::Start has checked
// (https, plain text) within the limits, and fills the state (done, then ok with the text or
// the error) when it ends. The desktop's runs on a worker thread with the web library; the
// browser's is the page's own fetch, answered on the main thread.
void StartTextTransfer(std::string address, TextRequestLimits limits,
                       std::shared_ptr<TextRequest::State> state);

}  // namespace engine
