/*
 * Closes the topmost open screen on the back key and hooks up the click sound. On a back press
 * OnFrame asks Topmost for the listed screen drawn last, takes the key and clicks that screen's
 * close control, or hides its panel.
 */
#include "frontend/menu_screens.h"

#include <algorithm>

#include "frontend/sound_manager.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "services/consent.h"

namespace game {

const engine::OperationTable& MenuScreens::operations() const {
  static const auto table = engine::OperationTable::Of<MenuScreens>(
      "MenuScreens", {{"OpenConsent", &MenuScreens::OpenConsent}});
  return table;
}

void MenuScreens::OnCreate() {
  // Looks the sound manager up at each click, so it may be created after this object or be gone
  // already.
  engine::ui::ClickListener() = [](engine::GameObject&) {
    if (_SoundManager* sound = _SoundManager::Instance) sound->Play_ButtonClick_Sound();
  };
}

void MenuScreens::OnDestroyed() { engine::ui::ClickListener() = nullptr; }

void MenuScreens::OpenConsent() {
  if (auto* consent = gameObject().scene().FindObjectOfType<Consent>(true)) consent->OpenFromMenu();
}

// What is drawn last is on top: the stacking layers first, then the order of showing.
const MenuScreens::Screen* MenuScreens::Topmost() const {
  const std::vector<engine::GameObject*> order = engine::ui::DrawOrder(gameObject().scene());
  const Screen* top = nullptr;
  std::ptrdiff_t topIndex = -1;
  for (const Screen& screen : screens) {
    if (screen.panel == nullptr || !screen.panel->activeInHierarchy()) continue;
    const auto it = std::find(order.begin(), order.end(), screen.panel);
    const std::ptrdiff_t index = it - order.begin();
    // A panel missing from the draw order would get index order.size() and beat the others, hence
    // the end check. Starting from -1 lets a panel at index 0 win.
    if (it != order.end() && index > topIndex) {
      top = &screen;
      topIndex = index;
    }
  }
  return top;
}

void MenuScreens::OnFrame() {
  engine::Input& input = engine::GameInput();
  if (!input.GetKeyDown(engine::Key::kBack)) return;
  const Screen* top = Topmost();
  if (top == nullptr) return;
  input.TakeKeyDown(engine::Key::kBack);
  // The panel is hidden directly when its close control is unset, inactive or does not accept the
  // click.
  if (top->close == nullptr || !top->close->activeInHierarchy() || !engine::ui::Click(*top->close))
    top->panel->SetActive(false);
}

}  // namespace game
