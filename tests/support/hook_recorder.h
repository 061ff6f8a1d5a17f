#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace meadow_test {

using HookLog = std::vector<std::string>;

// A behaviour that writes "<label>.<hook>" into a shared log for every hook it receives, then
// runs the action the test attached to that hook, if any. Its one operation, Ping, is logged
// as "<label>.Ping".
class HookRecorder : public engine::Behaviour {
 public:
  HookRecorder(HookLog& log, std::string label) : log_(log), label_(std::move(label)) {}

  const engine::OperationTable& operations() const override {
    static const auto table =
        engine::OperationTable::Of<HookRecorder>("HookRecorder", {{"Ping", &HookRecorder::Ping}});
    return table;
  }

  void Ping() { Record("Ping"); }

  std::map<std::string, std::function<void()>> actions;  // hook name -> extra work
  std::vector<float> deltaTimes;                         // deltaTime read in each hook call

 protected:
  void OnCreate() override { Record("OnCreate"); }
  void OnFirstFrame() override { Record("OnFirstFrame"); }
  void OnShown() override { Record("OnShown"); }
  void OnHidden() override { Record("OnHidden"); }
  void OnFrame() override { Record("OnFrame"); }
  void OnPhysicsStep() override { Record("OnPhysicsStep"); }
  void OnDestroyed() override { Record("OnDestroyed"); }

 private:
  void Record(const std::string& hook) {
    log_.push_back(label_ + "." + hook);
    deltaTimes.push_back(engine::GameTime().deltaTime());
    auto it = actions.find(hook);
    if (it != actions.end()) it->second();
  }

  HookLog& log_;
  std::string label_;
};

// The log without the entries of one hook (physics steps, say, whose count depends on the
// frame times).
inline HookLog Omit(HookLog log, const std::string& hook) {
  std::erase_if(log, [&](const std::string& entry) {
    return entry.size() > hook.size() && entry.ends_with("." + hook);
  });
  return log;
}

// An engine fixture with a hook log that outlives the scene: the scene is unloaded, and its
// teardown hooks logged, before the log goes.
class HookFixture : public EngineFixture {
 protected:
  ~HookFixture() override { runtime.LoadScene(std::make_unique<engine::Scene>("unloaded")); }

  HookLog log;
};

}  // namespace meadow_test
