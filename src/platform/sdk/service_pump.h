#pragma once

#include "platform/core/behaviour.h"

namespace engine {

// Hands the frame to the outside services, so that their events reach the game on the main
// thread, timed by the engine's clocks. Every scene that uses the services holds one.
class ServicePump : public Behaviour {
 public:
  const OperationTable& operations() const override;

 protected:
  // Every frame, whatever the time scale: the services raise the events now due.
  void OnFrame() override;
};

}  // namespace engine
