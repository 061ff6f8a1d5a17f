#include "platform/backend/window.h"

namespace engine {

// The headless build for node has no screen to draw on: it plays scripts with --headless.
std::unique_ptr<Window> OpenWindow(int, int, std::string& error) {
  error = "this build is headless only";
  return nullptr;
}

}  // namespace engine
