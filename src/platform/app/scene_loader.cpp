/*
 * Holds the scene builders and carries one load request across the ends of frames. LoadAsync only
 * records the request; the next Advance builds the scene, and a later one hands it to the runtime
 * once the shared SceneLoad allows it, so even an allowed load takes two calls.
 */
#include "platform/app/scene_loader.h"

#include <fmt/format.h>

#include "platform/app/runtime.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace engine {

SceneLoader::SceneLoader() = default;
SceneLoader::~SceneLoader() = default;

void SceneLoader::Add(std::string name, Builder builder) {
  scenes_.emplace_back(std::move(name), std::move(builder));
}

int SceneLoader::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].first == name) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<Scene> SceneLoader::Build(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= count()) return nullptr;
  return scenes_[static_cast<std::size_t>(buildIndex)].second();
}

std::shared_ptr<SceneLoad> SceneLoader::LoadAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= count()) {
    Log::Error(fmt::format("scene load: no scene with build index {} (the build has {})",
                           buildIndex, count()));
    return nullptr;
  }
  // Drops a scene built for an earlier request; if it stayed, Advance would activate it under the
  // new index.
  built_.reset();
  load_ = std::make_shared<SceneLoad>();
  load_->buildIndex = buildIndex;
  return load_;
}

void SceneLoader::Advance(Runtime& runtime) {
  if (!load_) return;
  if (!built_) {
    built_ = Build(load_->buildIndex);
    load_->progress = kHeldProgress;
    return;
  }
  if (!load_->allowSceneActivation) return;
  // Empties load_ before LoadScene runs, so that a request made during that call would not be
  // mistaken for this one.
  const std::shared_ptr<SceneLoad> load = std::move(load_);
  runtime.LoadScene(std::move(built_));
  load->progress = 1.0f;
  load->isDone = true;
}

std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex) {
  return Runtime::Get().app().scenes().LoadAsync(buildIndex);
}

}  // namespace engine
