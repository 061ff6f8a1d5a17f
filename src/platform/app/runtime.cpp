#include "platform/app/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/prefs/memory_store.h"

namespace engine {

namespace {
Runtime* current = nullptr;
}  // namespace

Runtime::Runtime(std::uint64_t seed) : CoreRuntime(seed), prefs_(std::make_unique<MemoryStore>()) {
  current = this;
  prefs_->SetTrace(&trace());
  audio_.SetTrace(&trace());
}

Runtime::~Runtime() {
  UnloadScene();  // unload hooks still see the whole runtime
  current = nullptr;
}

Runtime& Runtime::Get() {
  if (current == nullptr) {
    std::fprintf(stderr, "error: the engine runtime was used before it was created\n");
    std::abort();
  }
  return *current;
}

bool Runtime::Exists() { return current != nullptr; }

// The settings written during the frame are committed, then a scene load may replace the scene.
void Runtime::BeginFrame(double realFrameTime) {
  if (recorder_.active())
    recorder_.Frame(realFrameTime, input_.state(), app_.screenWidth(), app_.screenHeight());
}

void Runtime::EndFrame() {
  prefs_->Commit();
  app_.scenes().Advance(*this);
  recorder_.FrameEnded();
}

void Runtime::SetPrefs(std::unique_ptr<SettingsStore> store) {
  prefs_->Commit();
  prefs_ = std::move(store);
  prefs_->SetTrace(&trace());
}

}  // namespace engine
