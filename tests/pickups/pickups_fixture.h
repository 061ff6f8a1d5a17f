#pragma once

#include <string>

#include "pickups/player_pick_ups.h"
#include "platform/physics/box_collider.h"
#include "progress/score_manager.h"
#include "store/store_managers.h"
#include "support/game_scene_fixture.h"

namespace game::testing {

// A run whose countdown is over, on a path without chunks, so that nothing but the objects a
// test puts into her volume ever touches the runner.
class PickUpsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartRun();
    Seconds(4.1);
    path().Destroy_All_activePaths();
    Frames(1);
  }

  // A fresh scene for the next row of a table.
  void Fresh() {
    runtime_.reset();
    SetUp();
  }

 public:  // table rows reach these through the fixture
  _Player_PickUps& pickUps() { return *_Player_PickUps::pickUps; }
  _StoreManagers& store() { return *_StoreManagers::instance; }
  _ScoreManager& score() { return *_ScoreManager::Instance; }

  // An object tagged tag enters her shown volume at the next physics step; it is returned
  // still in the scene so a test can see whether it was hidden.
  engine::GameObject& Touch(const std::string& tag) {
    engine::BoxCollider* volume = nullptr;
    const auto volumes = gm().player->GetComponentsInChildren<engine::BoxCollider>();
    for (auto* c : volumes)
      if (c->isTrigger && c->enabled() && volume == nullptr) volume = c;
    if (volume == nullptr) volume = volumes.front();  // a switched-off volume feels nothing
    engine::GameObject& object = runtime_->scene()->CreateObject(tag);
    object.SetTag(tag);
    object.transform().SetPosition(volume->transform().TransformPoint(volume->center));
    object.AddComponent<engine::BoxCollider>().isTrigger = true;
    Frames(2);  // a 60-Hz frame may hold no 0.02-s physics step
    return object;
  }
  // Touches and takes the object away again.
  void Take(const std::string& tag) { runtime_->scene()->Destroy(Touch(tag)); }

  std::string Model() {
    engine::Json snapshot;
    pickUps().WriteSnapshot(snapshot);
    return snapshot["model"];
  }
  int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& r : sink_.OfKind("log")) n += r["text"] == text;
    return n;
  }
};

}  // namespace game::testing
