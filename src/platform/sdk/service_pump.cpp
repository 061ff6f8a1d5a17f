/*
 * Passes each frame to the launch's services; two pumps running in one frame would update them
 * twice.
 */
#include "platform/sdk/service_pump.h"

#include "platform/core/runtime.h"
#include "platform/sdk/services.h"

namespace engine {

const OperationTable& ServicePump::operations() const {
  static const auto table = OperationTable::Of<ServicePump>("ServicePump", {});
  return table;
}

void ServicePump::OnFrame() { Application().services().Update(); }

}  // namespace engine
