#pragma once

namespace game {

// Implemented by whoever wants to be told that a rewarded video was watched to the end.
class RewardedVideoListenrer {
 public:
  virtual ~RewardedVideoListenrer() = default;
  virtual void RewardedVideoComplete() = 0;
};

}  // namespace game
