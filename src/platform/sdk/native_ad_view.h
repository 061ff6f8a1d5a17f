#pragma once

#include "platform/core/behaviour.h"

namespace engine {

// The ad SDK's view of a native advertisement, put on the interface object that hosts one:
// the host's screen rectangle is where the advertisement is drawn. The game enables the view
// before it asks for a native ad in that host.
class NativeAdView : public Behaviour {
 public:
  const OperationTable& operations() const override;
};

}  // namespace engine
