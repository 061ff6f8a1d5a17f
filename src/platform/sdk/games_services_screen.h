#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace engine {

class Scene;
class Text;

// The games-services provider's own screen over the game, as a provider shows its leaderboard
// and achievements views: a title, a Back button and a list of rows. It is drawn above every
// layer of the game's interface (kLayer) and covers the whole screen, so no touch reaches what
// is under it. Back, or the back key while it is up, closes it. It lives in the interface of
// the scene that was active when it opened, and goes with that scene.
class GamesServicesScreen {
 public:
  static constexpr int kLayer = 100;
  static constexpr int kRows = 11;
  static constexpr const char* kName = "gamesServicesScreen";

  struct Row {
    std::string rank;
    std::string label;
    std::string value;
    std::string note;  // shown on a marked row ("newest")
    bool marked = false;
  };

  // Shows title over rows (at most kRows), or emptyText when there are none.
  void Open(const std::string& title, const std::vector<Row>& rows, const std::string& emptyText);
  void Close();
  bool shown() const;
  // The screen's root object, or null before the first Open in the active scene.
  GameObject* root() const { return root_.get(); }

 private:
  struct RowView {
    ObjectRef object;
    Text* rank;
    Text* label;
    Text* value;
    Text* note;
  };
  void Build(Scene& scene, GameObject& canvas);
  void BuildRow(Scene& scene, int index);
  void LayOut(float textScale);

  ObjectRef root_;
  GameObject* header_ = nullptr;
  GameObject* back_ = nullptr;
  Text* title_ = nullptr;
  Text* subtitle_ = nullptr;
  Text* empty_ = nullptr;
  std::vector<RowView> rows_;
};

}  // namespace engine
