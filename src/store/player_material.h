#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

// The material the runner's figures are drawn with. Its main texture is the index of a look;
// setting it re-dresses every figure drawn with it at once.
class PlayerMaterial : public engine::Component {
 public:
  // Puts the look with that index on one figure (the scene's figure dresser).
  std::function<void(engine::GameObject&, int)> dress;

  int mainTexture() const { return mainTexture_; }
  void SetMainTexture(int texture);
  // A figure drawn with this material; it wears the current texture from now on.
  void AddFigure(engine::GameObject& figure);
  std::size_t figures() const { return figures_.size(); }

  std::string_view className() const override { return "PlayerMaterial"; }

 private:
  int mainTexture_ = 0;
  std::vector<engine::ObjectRef> figures_;
};

}  // namespace game
