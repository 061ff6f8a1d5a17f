/*
 * Builds the immutable, shared clip objects that sources and voices hold.
 */
#include "platform/audio/audio_clip.h"

#include <utility>

namespace engine {

AudioClipRef MakeClip(std::string name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

}  // namespace engine
