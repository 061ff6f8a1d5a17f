#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/prefs/memory_store.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "support/game_scene_fixture.h"

namespace game::testing {

// The game scene in launches of its own: each Launch is a new runtime, whose settings start
// as the test says (what the last launch left, or a prepared installation) and whose
// localization package starts in the given language, as `--lang` would make it.
class LaunchTest : public GameSceneTest {
 protected:
  void SetUp() override { Launch(); }

  void Launch(const std::function<void(engine::SettingsStore&)>& settings = {},
              const std::string& startingLanguage = "English") {
    runtime_.reset();
    sink_.records.clear();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    if (settings) settings(runtime_->prefs());
    runtime_->app().services().SetLocalization(
        std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang"), startingLanguage));
    runtime_->LoadScene(BuildGameScene());
    Frames(1);
  }

  // The first object of that name, shown or hidden.
  engine::GameObject* Object(std::string_view name) {
    for (const auto& object : runtime_->scene()->objects())
      if (object->name() == name) return object.get();
    return nullptr;
  }

  engine::Localization& package() { return runtime_->app().services().localization(); }
};

}  // namespace game::testing
