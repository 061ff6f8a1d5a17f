#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace game {

// The screens that open over the menu (stats, store, objectives, characters, languages, more
// games, the privacy question and popup, the consent screen, the quit question) and what the
// back key does with them: it closes the topmost one as that screen's own close control
// would, and leaves the key to the run manager (the quit question) only on the bare menu.
// Made before the run manager, so that its frame hook sees the key first. It also gives every
// control of the scene its click sound, played on the effects source, which the sound switch
// mutes.
class MenuScreens : public engine::Behaviour {
 public:
  struct Screen {
    engine::GameObject* panel = nullptr;
    engine::GameObject* close = nullptr;  // clicked to close it; none: the panel is hidden
  };
  std::vector<Screen> screens;

  const engine::OperationTable& operations() const override;

  // The menu's Consent button: the consent screen as the player opens it.
  void OpenConsent();
  // The topmost shown screen, or null.
  const Screen* Topmost() const;

 protected:
  void OnCreate() override;
  void OnDestroyed() override;
  void OnFrame() override;
};

}  // namespace game
