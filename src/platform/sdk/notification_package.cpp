/*
 * Cancel and Schedule write a trace record before they pass the call to DoCancel or DoSchedule, so
 * a call that throws there is already on record.
 */
#include "platform/sdk/notification_package.h"

#include "platform/core/runtime.h"
#include "platform/core/trace.h"

namespace engine {

namespace {
// Without a runtime nothing is traced, but the call still goes ahead.
void TraceCall(const Json& record) {
  if (Runtime::Exists()) Runtime::Get().trace().Emit("notification", record);
}
}  // namespace

void NotificationPackage::Cancel(int identifier) {
  TraceCall({{"op", "cancel"}, {"id", identifier}});
  DoCancel(identifier);
}

void NotificationPackage::Schedule(const Notification& notification) {
  TraceCall({{"op", "schedule"},
             {"id", notification.identifier},
             {"delay", notification.delaySeconds},
             {"title", notification.title},
             {"message", notification.message}});
  DoSchedule(notification);
}

}  // namespace engine
