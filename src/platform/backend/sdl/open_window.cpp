/*
 * Puts sdl::GameWindow behind the engine's Window interface: OpenWindow opens one and wraps it in
 * an adapter whose methods forward to it, so callers need no SDL types.
 */
#include "platform/backend/sdl/game_window.h"
#include "platform/backend/window.h"

namespace engine {

namespace {

// The SDL window behind the executable's view of a window.
class SdlWindow final : public Window {
 public:
  explicit SdlWindow(std::unique_ptr<sdl::GameWindow> window) : window_(std::move(window)) {}
  void Attach(Runtime& runtime) override { window_->Attach(runtime); }
  void FixRenderScale(float scale) override { window_->FixRenderScale(scale); }
  std::string Play(Runtime& runtime, ScriptDriverOptions options,
                   const std::vector<ScriptCommand>* script) override {
    // The options are this call's own copy and can be moved on; the script stays the caller's,
    // passed as the same pointer.
    return window_->Play(runtime, std::move(options), script);
  }
  std::string Watch(Runtime& runtime, ScriptDriverOptions options,
                    const Recording& recording) override {
    return window_->Watch(runtime, std::move(options), recording);
  }
  void ShowMessage(const Message& message) override { window_->ShowMessage(message); }

 private:
  // Sole owner, never null: the methods above dereference it unchecked.
  std::unique_ptr<sdl::GameWindow> window_;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(int width, int height, std::string& error) {
  std::unique_ptr<sdl::GameWindow> window = sdl::GameWindow::Open(width, height, error);
  // A null window must not be wrapped; the caller gets null too, with error as Open left it.
  if (!window) return nullptr;
  return std::make_unique<SdlWindow>(std::move(window));
}

}  // namespace engine
