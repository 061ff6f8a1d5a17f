/*
 * Holds the current look and hands it to the figures, both when it changes and when a figure joins
 * later.
 */
#include "store/player_material.h"

namespace game {

void PlayerMaterial::SetMainTexture(int texture) {
  mainTexture_ = texture;
  for (const engine::ObjectRef& figure : figures_)
    if (figure && dress) dress(*figure, texture);
}

void PlayerMaterial::AddFigure(engine::GameObject& figure) {
  figures_.emplace_back(&figure);
  // While the texture is still 0, a joining figure is left as it is.
  if (dress && mainTexture_ != 0) dress(figure, mainTexture_);
}

}  // namespace game
