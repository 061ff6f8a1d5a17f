#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Shows its object for 1 s (scaled time) after the object first starts, then hides it.
// Showing the object again later does not hide it again.
class AutoSetActive : public engine::Behaviour {
 public:
  static constexpr double kShownSeconds = 1.0;

  const engine::OperationTable& operations() const override;

  // The delayed call: hides the object this sits on.
  void SetActive();

 protected:
  // Once: schedules SetActive.
  void OnFirstFrame() override;
};

}  // namespace game
