/*
 * Keeps the master volume between 0 and 1 and passes it to the backend when there is one; a
 * backend set later receives the stored volume at once.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/trace.h"

namespace engine {

void Audio::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (trace_ != nullptr) trace_->Emit("volume", {{"value", TraceNumber(masterVolume_)}});
  if (backend_ != nullptr) backend_->SetMasterVolume(masterVolume_);
}

void Audio::SetBackend(AudioBackend* backend) {
  backend_ = backend;
  if (backend_ != nullptr) backend_->SetMasterVolume(masterVolume_);
}

}  // namespace engine
