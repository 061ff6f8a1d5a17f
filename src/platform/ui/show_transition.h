#pragma once

#include <string_view>

#include "platform/core/behaviour.h"

namespace engine {

// A panel that fades and slides into place whenever it is shown, over `duration` seconds of
// real time, so the panels of a paused game still move. Only the picture moves: the panel takes
// touches where it comes to rest from the moment it shows. With reduced motion it is in place
// at once.
class ShowTransition : public Behaviour {
 public:
  float duration = 0.2f;
  float slide = 60.0f;  // reference pixels below its place that it starts from

  // From 0 at the show (or at its creation on a shown panel) to 1 once in place, eased.
  float Progress(double realtime) const;
  std::string_view className() const override { return "ShowTransition"; }

 protected:
  void OnShown() override;

 private:
  double shownAt_ = -1.0e9;
};

}  // namespace engine
