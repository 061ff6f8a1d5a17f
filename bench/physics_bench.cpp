// Cost of one physics step with a runner-like body among many item volumes, as on a path
// laid with coin groups and power-ups.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

void BM_PhysicsStep(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  engine::Runtime runtime(1);
  auto scene = std::make_unique<engine::Scene>("bench");
  engine::GameObject& runner = scene->CreateObject("Runner");
  runner.AddComponent<engine::Rigidbody>().isKinematic = true;
  auto& volume = runner.AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  std::vector<engine::GameObject*> items;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject& item = scene->CreateObject("Coin");
    item.AddComponent<engine::BoxCollider>().isTrigger = true;
    item.transform().SetPosition({(i % 3) - 1.0f, 1.0f, 2.0f * static_cast<float>(i)});
    items.push_back(&item);
  }
  engine::Scene& loaded = runtime.LoadScene(std::move(scene));
  for (auto _ : state) {
    // The items stream towards the runner at top path speed and wrap around.
    for (engine::GameObject* item : items) {
      glm::vec3 p = item->transform().position();
      p.z = p.z < -10.0f ? p.z + 2.0f * static_cast<float>(items.size()) : p.z - 0.8f;
      item->transform().SetPosition(p);
    }
    loaded.physics().Step(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
