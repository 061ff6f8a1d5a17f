#include "scenes/game_visuals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_player.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/world_bend.h"
#include "scenes/figures.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"

namespace game::testing {
namespace {

class GameVisualsTest : public GameSceneTest {
 protected:
  engine::GameObject& Named(const std::string& name) {
    for (const auto& object : runtime_->scene()->objects())
      if (object->name() == name) return *object;
    ADD_FAILURE() << "no object named " << name;
    return *runtime_->scene()->objects().front();
  }
  // The figure's pieces hang on joints below the object.
  static std::vector<engine::MeshRenderer*> Meshes(const engine::GameObject& object) {
    return object.GetComponentsInChildren<engine::MeshRenderer>(true);
  }
  static std::vector<glm::vec4> Colours(const engine::GameObject& object) {
    std::vector<glm::vec4> colours;
    for (const auto* mesh : Meshes(object)) colours.push_back(mesh->colour);
    return colours;
  }
  int Warnings() const {
    int n = 0;
    for (const auto& r : sink_.OfKind("log")) n += r["level"] == "warning" ? 1 : 0;
    return n;
  }
};

// The runner and the princess sitting in the boat are the same figure, so a look dresses both.
TEST_F(GameVisualsTest, EachLookRecoloursHerDressAndHairButNotHerSkin) {
  const auto looks = PrincessLooks();
  ASSERT_GE(looks.size(), 4u);
  for (const char* name : {"Body", "BoatPrincess"}) {
    engine::GameObject& figure = Named(name);
    const auto meshes = Meshes(figure);
    ASSERT_FALSE(meshes.empty()) << name;
    // Dressed as made, she wears the first look: its colours tell her dress, hair and skin apart.
    const std::vector<glm::vec4> first = Colours(figure);
    for (int v = 0; v < static_cast<int>(looks.size()); ++v) {
      const PrincessLook& look = looks[static_cast<std::size_t>(v)];
      DressPrincessVariant(figure, v);
      const auto after = Meshes(figure);
      ASSERT_EQ(after, meshes) << name << " look " << v << ": renderers added or removed";
      int dress = 0, hair = 0;
      for (std::size_t i = 0; i < meshes.size(); ++i) {
        const glm::vec4 now = meshes[i]->colour, was = first[i];
        if (was == looks[0].dress) {
          EXPECT_EQ(now, look.dress) << name << " look " << look.name;
          ++dress;
        } else if (was == looks[0].bodice) {
          EXPECT_EQ(now, look.bodice) << name << " look " << look.name;
        } else if (was == looks[0].hair || was == looks[0].crown) {
          EXPECT_TRUE(now == look.hair || now == look.crown) << name << " look " << look.name;
          hair += now == look.hair ? 1 : 0;
        } else {
          EXPECT_EQ(now, was) << name << " look " << look.name << ": her skin changed";
        }
      }
      EXPECT_EQ(dress, 1) << name;
      EXPECT_GE(hair, 1) << name;
      if (v > 0) {
        EXPECT_NE(look.dress, looks[0].dress) << look.name << " looks like the first";
      }
    }
    DressPrincessVariant(figure, 0);
    EXPECT_EQ(Colours(figure), first) << name << ": the first look does not bring her back";
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(GameVisualsTest, AMissingLookOrAFigureNotHersLogsAndChangesNothing) {
  engine::GameObject& body = Named("Body");
  DressPrincessVariant(body, 2);
  const std::vector<glm::vec4> current = Colours(body);
  const int count = static_cast<int>(PrincessLooks().size());
  for (int bad : {-1, count, count + 7}) {
    const int before = Warnings();
    DressPrincessVariant(body, bad);
    EXPECT_EQ(Colours(body), current) << "look " << bad;
    EXPECT_EQ(Warnings(), before + 1) << "look " << bad;
    EXPECT_TRUE(sink_.Logged({"princess look", std::to_string(bad)})) << bad;
  }
  engine::GameObject& bear = Named("Bear");
  const std::vector<glm::vec4> fur = Colours(bear);
  ASSERT_FALSE(fur.empty());
  DressPrincessVariant(bear, 1);
  EXPECT_EQ(Colours(bear), fur);
  EXPECT_TRUE(sink_.Logged({"Bear", "not dressed as the princess"}));
}

TEST_F(GameVisualsTest, TheBoatAndTheBoostersFireHaveFigures) {
  const auto boat = Named("Boat").GetComponents<engine::MeshRenderer>();
  ASSERT_FALSE(boat.empty());
  int wood = 0;
  for (const auto* mesh : boat) wood += mesh->texture == "wood" ? 1 : 0;
  EXPECT_GE(wood, 3);
  const auto fire = Named("BoosterFire").GetComponents<engine::MeshRenderer>();
  ASSERT_FALSE(fire.empty());
  for (const auto* mesh : fire) {
    EXPECT_EQ(mesh->shape, engine::Shape::kCone);
    EXPECT_LT(mesh->colour.a, 1.0f);
  }
}

// A box on the screen, in the GL's -1..1 across and up.
struct ScreenBox {
  glm::vec2 min{1e9f}, max{-1e9f};
  bool Overlaps(const ScreenBox& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

// Every shape of the object and its children, each taken as its whole unit cube, bent and seen
// as the window draws them at a portrait phone's shape.
ScreenBox ScreenBoxOf(const engine::GameObject& object, const engine::Camera& camera,
                      const engine::WorldBend& bend) {
  const glm::mat4 view = camera.ViewProjection(540.0f / 960.0f);
  ScreenBox box;
  for (const auto* mesh : object.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                            (corner & 4) ? 0.5f : -0.5f, 1.0f);
      const glm::vec3 world = bend.Apply(glm::vec3(mesh->ModelMatrix() * local));
      const glm::vec4 clip = view * glm::vec4(world, 1.0f);
      const glm::vec2 at = glm::vec2(clip) / clip.w;
      box.min = glm::min(box.min, at);
      box.max = glm::max(box.max, at);
    }
  }
  return box;
}

// From the camera behind and above her, the bear is drawn below her on the screen: at the gaps
// it is designed to come to (caught, the roar's reach after a game over, its start behind her,
// falling back), galloping and reared up in its roar, its figure never overlaps hers, whether
// she runs, slides or lies where she fell while the save-me offer is up.
TEST_F(GameVisualsTest, TheBearIsNeverDrawnOverHer) {
  StartRun();
  engine::Scene& scene = *runtime_->scene();
  const auto* camera = scene.FindObjectOfType<engine::Camera>(true);
  const auto* bend = scene.FindObjectOfType<engine::WorldBend>(true);
  engine::GameObject* runner = scene.FindWithTag("Player");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(bend, nullptr);
  ASSERT_NE(runner, nullptr);
  auto* figure = Named("Body").GetComponent<PrincessFigure>();
  ASSERT_NE(figure, nullptr);
  std::vector<std::pair<const char*, ScreenBox>> poses;
  for (const char* state : {"Run", "Slide"}) {
    PosePrincess(*figure, state);
    poses.emplace_back(state, ScreenBoxOf(Named("Body"), *camera, *bend));
  }
  engine::GameObject& fallen = Named("FallenPrincess");
  fallen.transform().SetPosition(runner->transform().position());
  PosePrincess(*engine::FindByPath(fallen, "FallenBody")->GetComponent<PrincessFigure>(), "Die");
  poses.emplace_back("fallen",
                     ScreenBoxOf(*engine::FindByPath(fallen, "FallenBody"), *camera, *bend));
  for (const auto& [pose, her] : poses) ASSERT_LT(her.min.y, her.max.y) << pose;
  for (const float gap : {0.0f, 3.0f, 4.0f, 6.0f}) {
    float galloping = 0.0f;
    for (const bool roaring : {false, true}) {
      engine::GameObject& bear = scene.CreateObject("DrawnBear");
      bear.transform().SetPosition(runner->transform().position() - glm::vec3(0, 0, gap));
      auto& clips = bear.AddComponent<engine::ClipPlayer>();
      clips.clips = {std::make_shared<engine::AnimationClip>(
          engine::AnimationClip{"BearRoar", 1.2f, true, {}})};
      DressBearFigure(bear, true);
      if (roaring) clips.Play("BearRoar");
      Seconds(1.0);  // eased into the pose
      const ScreenBox drawn = ScreenBoxOf(bear, *camera, *bend);
      for (const auto& [pose, her] : poses) {
        EXPECT_FALSE(drawn.Overlaps(her))
            << "gap " << gap << (roaring ? " roaring" : " galloping") << ", " << pose
            << ": bear top " << drawn.max.y << ", her lowest " << her.min.y;
      }
      EXPECT_GT(drawn.max.y, -1.0f) << "gap " << gap << ": the bear is out of sight";
      // Its roar is its clip player's: reared up, the head is higher than in the gallop.
      const float head =
          engine::FindByPath(bear, "BearFigure/BearBody/BearHead")->transform().position().y;
      if (!roaring) galloping = head;
      if (roaring) {
        EXPECT_GT(head, galloping + 0.2f) << "gap " << gap << ": no roar";
      }
      scene.Destroy(bear);
      Frames(1);
    }
  }
}

// The menu's copy of the path's start is there only while no chunk is: never both at once.
TEST_F(GameVisualsTest, TheMenuPathGivesWayToThePathChunks) {
  engine::GameObject& menuPath = Named("MenuPath");
  EXPECT_TRUE(Shown(&menuPath));
  EXPECT_EQ(ShownChunks(), 0);
  StartRun();
  Seconds(2.0);
  ASSERT_GT(ShownChunks(), 0);
  EXPECT_FALSE(Shown(&menuPath));
  path().Destroy_All_activePaths();
  Frames(2);
  EXPECT_TRUE(Shown(&menuPath));
}

// The window merges the shapes of an object marked static once and then only moves them with
// it: the ground, the scenery and the menu's path are marked, and their renderers stay as
// dressed through a run; the figures that move or change their parts are not marked.
TEST_F(GameVisualsTest, OnlyGroundAndSceneryAreMergedAndTheyStayAsDressed) {
  StartRun();
  Seconds(1.0);
  ASSERT_GT(ShownChunks(), 0);
  std::map<const engine::GameObject*, std::uint64_t> dressed;
  for (const auto& object : runtime_->scene()->objects()) {
    if (object->GetComponent<engine::StaticMeshes>() == nullptr) continue;
    const auto meshes = object->GetComponents<engine::MeshRenderer>();
    EXPECT_FALSE(meshes.empty()) << object->name() << " is marked static with nothing to draw";
    dressed[object.get()] =
        engine::MeshesKey(std::vector<const engine::MeshRenderer*>(meshes.begin(), meshes.end()));
  }
  for (const engine::GameObject* chunk : path().activePaths)
    EXPECT_TRUE(dressed.contains(chunk)) << chunk->name() << ": a chunk not marked static";
  EXPECT_TRUE(dressed.contains(&Named("Scenery")));
  EXPECT_TRUE(dressed.contains(&Named("MenuChunk")));
  for (const char* name : {"Body", "Bear", "Unicorn", "BoosterFire", "Shield", "Boat"})
    EXPECT_FALSE(dressed.contains(&Named(name))) << name << " moves its parts";
  Seconds(6.0);
  int kept = 0;
  for (const auto& object : runtime_->scene()->objects()) {
    auto it = dressed.find(object.get());
    if (it == dressed.end()) continue;
    const auto meshes = object->GetComponents<engine::MeshRenderer>();
    EXPECT_EQ(
        engine::MeshesKey(std::vector<const engine::MeshRenderer*>(meshes.begin(), meshes.end())),
        it->second)
        << object->name() << " changed its static renderers";
    ++kept;
  }
  EXPECT_GT(kept, 0);
}

// Items get their figures as they are built, in the window only: headless nothing is dressed,
// and nothing looks for objects to dress frame after frame.
TEST_F(GameVisualsTest, ItemsAreDressedAsTheyAreMadeAndOnlyWhenFramesAreDrawn) {
  static const std::set<std::string> kFigures = {"coin",    "BigDiamond", "Magnet",
                                                 "Booster", "Shield",     "Sunglasses",
                                                 "hurdle",  "Devil",      "Unicorn"};
  // Each item of a figure tag in the path: whether all have a figure, and whether any has.
  auto dressed = [&] {
    int items = 0, figures = 0;
    for (const auto& object : runtime_->scene()->objects()) {
      if (object->isDestroyed() || !kFigures.contains(object->tag())) continue;
      if (object->GetComponentInParent<Path_Chunk>() == nullptr) continue;
      ++items;
      figures += object->GetComponent<engine::MeshRenderer>() != nullptr ? 1 : 0;
    }
    return std::pair{items, figures};
  };
  StartRun();
  Seconds(3.0);
  const auto [headlessItems, headlessFigures] = dressed();
  ASSERT_GT(headlessItems, 0);
  EXPECT_EQ(headlessFigures, 0) << "headless nothing is drawn";
  for (const auto& object : runtime_->scene()->objects())
    EXPECT_NE(object->name(), "FigureDresser");

  runtime_->app().SetDrawn(true);
  path().Destroy_All_activePaths();
  StartRun();
  for (int frame = 0; frame < 8 * 60; ++frame) {
    Frames(1);
    // Every item is dressed in the frame it appears, the ones made as chunks come round too.
    const auto [items, figures] = dressed();
    ASSERT_EQ(figures, items) << "frame " << frame;
  }
  EXPECT_GT(dressed().first, 0);
}

}  // namespace
}  // namespace game::testing
