#pragma once

#include <string>

#include "platform/sdk/vendor_bridge.h"

namespace engine {

// The vendor bridge's local stand-in, answering as the ad vendor's utility class would,
// whatever class name it is given: "showExitDialog" (no arguments) is a log line for now, a
// dialog in the window later; "showToast" (one text) writes a toast record and is kept in
// lastToast() for the window to draw. Any other method, or a wrong argument count, is a logged
// warning.
class LocalVendorBridge : public VendorBridge {
 public:
  void CallStatic(std::string_view className, std::string_view method,
                  const std::vector<std::string>& args = {}) override;

  const std::string& lastToast() const { return lastToast_; }
  int exitDialogs() const { return exitDialogs_; }

 private:
  std::string lastToast_;
  int exitDialogs_ = 0;
};

}  // namespace engine
