#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The bridge to the device platform's own code: calls a static method of a class given by its
// fully qualified name, with string arguments, and reads no result.
class VendorBridge {
 public:
  virtual ~VendorBridge() = default;
  virtual void CallStatic(std::string_view className, std::string_view method,
                          const std::vector<std::string>& args = {}) = 0;
};

}  // namespace engine
