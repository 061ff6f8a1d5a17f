#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;

// One asynchronous scene load, as the routine that started it sees it. Building the scene
// takes it to 0.9, where a load with activation held back stops; once activation is allowed
// the scene replaces the active one at the end of that frame and the load is done.
struct SceneLoad {
  int buildIndex = -1;
  float progress = 0.0f;
  bool allowSceneActivation = true;
  bool isDone = false;
};

// The scenes of the build, by build index (0 first), and the one load in flight.
class SceneLoader {
 public:
  static constexpr float kHeldProgress = 0.9f;
  using Builder = std::function<std::unique_ptr<Scene>()>;

  SceneLoader();
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Adds the next scene of the build; its index is the number of scenes added before it.
  void Add(std::string name, Builder builder);
  int count() const { return static_cast<int>(scenes_.size()); }
  // The build index of the scene of that name, or -1.
  int IndexOf(std::string_view name) const;
  // A new scene of that index, not yet loaded; null for an index outside the build.
  std::unique_ptr<Scene> Build(int buildIndex) const;

  // Starts loading the scene of that index, to replace the active scene. An index outside the
  // build is logged and gives null. A later request replaces one that has not activated yet.
  std::shared_ptr<SceneLoad> LoadAsync(int buildIndex);

  // End of each frame (the runtime calls it): builds a requested scene, or activates a built
  // one whose activation is allowed. The old scene's objects are disabled, then removed.
  void Advance(Runtime& runtime);

 private:
  std::vector<std::pair<std::string, Builder>> scenes_;
  std::shared_ptr<SceneLoad> load_;
  std::unique_ptr<Scene> built_;
};

// The loader of the running application (Runtime::Get().app().scenes()).
std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);

}  // namespace engine
