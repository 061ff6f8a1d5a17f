/*
 * Picks the action by method name and argument count together, so showToast with two arguments
 * ends at the warning, not at the toast.
 */
#include "platform/sdk/local_vendor_bridge.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

void LocalVendorBridge::CallStatic(std::string_view className, std::string_view method,
                                   const std::vector<std::string>& args) {
  if (method == "showExitDialog" && args.empty()) {
    ++exitDialogs_;
    Log::Info(fmt::format("vendor bridge: {}.showExitDialog: exit dialog shown", className));
    return;
  }
  if (method == "showToast" && args.size() == 1) {
    lastToast_ = args[0];
    // The text is stored first, so lastToast() has it even without a runtime to trace to.
    if (Runtime::Exists()) Runtime::Get().trace().Emit("toast", {{"text", lastToast_}});
    return;
  }
  Log::Warning(fmt::format("vendor bridge: {} has no static method {} taking {} argument(s)",
                           className, method, args.size()));
}

}  // namespace engine
