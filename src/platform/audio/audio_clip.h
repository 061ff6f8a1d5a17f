#pragma once

#include <memory>
#include <string>

namespace engine {

// A sound as the game refers to it: a name (the trace's `clip`) and its length in seconds of
// real time. The window backend looks its samples up by the name.
struct AudioClip {
  std::string name;
  float length = 1.0f;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

AudioClipRef MakeClip(std::string name, float length);

}  // namespace engine
