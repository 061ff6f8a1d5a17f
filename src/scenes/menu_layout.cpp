#include "scenes/menu_layout.h"

#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/behaviour.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "run/game_manager.h"
#include "scenes/figures.h"
#include "scenes/lang_layout.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_palette.h"
#include "store/character_selection.h"

namespace game {

namespace {

using engine::GameObject;
using namespace layout;
using ui_palette::kBlue;
using ui_palette::kGreen;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kDarkOnGold{0.2f, 0.15f, 0.05f, 1.0f};
const glm::vec4 kPink{1.0f, 0.62f, 0.80f, 1.0f};
const glm::vec4 kHudBacking{0.0f, 0.0f, 0.0f, 0.55f};  // as the run's numbers have
const glm::vec4 kTextShadow{0.1f, 0.12f, 0.25f, 0.85f};
const glm::vec4 kDailyArea{0.10f, 0.12f, 0.25f, 0.85f};
const glm::vec4 kCover{0.10f, 0.18f, 0.12f, 1.0f};

enum class Kind {
  kButton,    // a round button with its words, doing what its row says
  kPortrait,  // a round button showing the princess in the look she wears
  kTitle,     // words alone, with a dark copy behind them to read over the bright meadow
  kCount,     // the coins text the score manager made: gold on a dark backing, right of a coin
  kSwitch,    // the sound switch: its picture is the run manager's sound sprite
  kBlock,     // an object made elsewhere with its own content (the daily area): place and backing
  kCover,     // the start-up cover over the whole menu
  kBar,       // the start-up bar at the foot
};

struct Row {
  const char* name;
  Kind kind = Kind::kButton;
  const char* words = "";  // a phrase of the language table
  bool asIs = false;       // words shown as written in every language (a name, a sign)
  glm::vec2 at{0.5f};
  glm::vec2 size{0.0f};
  float fontSize = 52.0f;
  glm::vec4 colour = kBlue;
  glm::vec4 wordsColour = kWhite;
  const char* className = "";  // what a click runs
  const char* operation = "";
  const char* opens = nullptr;  // the panel a click shows
  bool hidesMenu = false;
  const char* designLabel = nullptr;  // the design's name of its label
  // Where it goes at 150% text (nothing: where it is): the two top rows lower and closer, then
  // the buttons in three rows of two, Play first (Play's row gives Objectives the more of its
  // width), 25 apart (more than 8 on a small phone), all above the advertisement's band at the
  // foot.
  glm::vec2 largeAt{0.0f};
  glm::vec2 largeSize{0.0f};
};

constexpr float kLargeLeft = 0.2532f, kLargeRight = 0.7468f;
constexpr glm::vec2 kLargeHalf{507.0f, 150.0f};
// The larger text's rows, from the top: the top row 134 high, the round buttons' 175 (More
// games in two lines), 25 apart; the game's name; the daily area, as high as the rest leaves
// (its done panel holds three lines of caption over the clock and the reward in two lines);
// the three rows of buttons 150, 170 (Privacy in two lines) and 150 high, 25 apart, the
// lowest just above the advertisement's band. Objectives gets the more of Play's row.
constexpr float kLargeTop = 0.9609f, kLargeSecond = 0.8675f;
constexpr float kLargeRow0 = 0.276f, kLargeRow1 = 0.3724f, kLargeRow2 = 0.4688f;

const char* const kGm = "_GameManager";

// Top to bottom: the coins, the consent and the sound at the top; the round buttons of the
// second row; the game's name; the daily area; the column of buttons above the band where a
// native advertisement shows at the foot.
const Row kRows[] = {
    {.name = "total_Coins_Text_MainMenu",
     .kind = Kind::kCount,
     .at = {0.19f, 0.95f},
     .size = {340.0f, 100.0f},
     .fontSize = 64.0f,
     .colour = kHudBacking,
     .wordsColour = kGold,
     .largeAt = {0.1759f, kLargeTop},
     .largeSize = {340.0f, 134.0f}},
    // In the top row between the coins and the sound switch.
    {.name = "ui:Consent",
     .words = "Consent",
     .at = {0.6f, 0.95f},
     .size = {330.0f, 132.0f},
     .fontSize = 54.0f,
     .className = "MenuScreens",
     .operation = "OpenConsent",
     .largeAt = {0.587f, kLargeTop},
     .largeSize = {500.0f, 134.0f}},
    {.name = "SoundButton",
     .kind = Kind::kSwitch,
     .at = {0.88f, 0.955f},
     .size = {132.0f, 132.0f},
     .largeAt = {0.9102f, kLargeTop},
     .largeSize = {134.0f, 134.0f}},
    {.name = "CharactersButton",
     .kind = Kind::kPortrait,
     .at = {0.12f, menu::kTopRow},
     .size = {140.0f, 140.0f},
     .colour = kPink,
     .opens = "CharacterSelection",
     .largeAt = {0.0926f, kLargeSecond},
     .largeSize = {150.0f, 150.0f}},
    // Wide enough for its words at a size that reads on a small phone.
    {.name = "ui:More games",
     .words = "More games",
     .at = {0.42f, menu::kTopRow},
     .size = {380.0f, 132.0f},
     .className = "MainMenuScript",
     .operation = "AdCaller",
     .opens = "MoreGamesPanel",
     .largeAt = {0.4148f, kLargeSecond},
     .largeSize = {486.0f, 175.0f}},
    {.name = "OptionsButton",
     .words = "⚙",
     .asIs = true,
     .at = {0.725f, menu::kTopRow},
     .size = {132.0f, 132.0f},
     .fontSize = 74.0f,
     .opens = "OptionsScreen",
     .largeAt = {0.737f, kLargeSecond},
     .largeSize = {150.0f, 150.0f}},
    {.name = "LanguageButton",
     .words = "A文",
     .asIs = true,
     .at = {0.88f, menu::kTopRow},
     .size = {140.0f, 140.0f},
     .fontSize = 54.0f,
     .opens = "LanguagePanel",
     .largeAt = {0.9074f, kLargeSecond},
     .largeSize = {150.0f, 150.0f}},
    {.name = "ui:title",
     .kind = Kind::kTitle,
     .words = "Meadow Dash",
     .asIs = true,
     .at = {0.5f, 0.772f},
     .size = {1000.0f, 200.0f},
     .fontSize = 140.0f,
     .wordsColour = kGold,
     .largeAt = {0.5f, 0.7828f},
     .largeSize = {1040.0f, 140.0f}},
    {.name = "DailyChallengeArea",
     .kind = Kind::kBlock,
     .at = {0.5f, 0.64f},
     .size = {940.0f, 300.0f},
     .colour = kDailyArea,
     .largeAt = {0.5f, 0.6281f},
     .largeSize = {1040.0f, 420.0f}},
    {.name = "ObjectivesButton",
     .words = "Objectives",
     .at = {menu::kColumn, menu::Row(3)},
     .size = menu::kWide,
     .fontSize = 60.0f,
     .opens = "ObjectivesScreen",
     .largeAt = {0.6972f, kLargeRow2},
     .largeSize = {614.0f, kLargeHalf.y}},
    {.name = "ui:Play",
     .words = "Play",
     .at = {menu::kColumn, menu::Row(2)},
     .size = menu::kWide,
     .fontSize = 64.0f,
     .colour = kGreen,
     .className = kGm,
     .operation = "PlayGame",
     .hidesMenu = true,
     .largeAt = {0.2037f, kLargeRow2},
     .largeSize = {400.0f, kLargeHalf.y}},
    // Shown while there is a best run to race (RunGhost), beside Play: see kWithRace.
    {.name = "ui:Race your best",
     .words = "Race your best",
     .at = {menu::kRightHalf, menu::Row(2)},
     .size = menu::kHalf,
     .fontSize = 44.0f,
     .className = "RunGhost",
     .operation = "RaceYourBest",
     .hidesMenu = true},
    {.name = "ui:Leaderboard",
     .words = "Leaderboard",
     .at = {menu::kLeftHalf, menu::Row(1)},
     .size = menu::kHalf,
     .fontSize = 44.0f,
     .className = "Timer",
     .operation = "LeaderBoardCallBack",
     .largeAt = {kLargeLeft, kLargeRow1},
     .largeSize = {kLargeHalf.x, 170.0f}},
    {.name = "ui:Privacy",
     .words = "Privacy",
     .at = {menu::kRightHalf, menu::Row(1)},
     .size = menu::kHalf,
     .className = "Timer",
     .operation = "OnWithdrawButtonClicked",
     .largeAt = {kLargeRight, kLargeRow1},
     .largeSize = {kLargeHalf.x, 170.0f}},
    {.name = "ui:Stats",
     .words = "Stats",
     .at = {menu::kLeftHalf, menu::Row(0)},
     .size = menu::kHalf,
     .opens = "StatsPanel",
     .designLabel = "StatsText",
     .largeAt = {kLargeLeft, kLargeRow0},
     .largeSize = kLargeHalf},
    // Dark words on the gold.
    {.name = "StoreButton",
     .words = "Store",
     .at = {menu::kRightHalf, menu::Row(0)},
     .size = menu::kHalf,
     .colour = kGold,
     .wordsColour = kDarkOnGold,
     .opens = "StoreScreen",
     .designLabel = "_Store_TextButton",
     .largeAt = {kLargeRight, kLargeRow0},
     .largeSize = kLargeHalf},
    // Over everything above until the menu's first frame takes it away.
    {.name = "StartBG", .kind = Kind::kCover, .colour = kCover},
    {.name = "ui:startSlider", .kind = Kind::kBar, .at = {0.5f, 0.015f}, .size = {700.0f, 20.0f}},
};

// While "Race your best" shows: at 100% text Play gives it the right half of its row. With
// larger text the three rows of buttons and the daily area are full: it takes the game's name's
// place under the round buttons, and the name is not shown meanwhile. Places at 150%, held
// from 125% on.
struct RacePlace {
  const char* name;
  glm::vec2 at100{0.0f};  // nothing: its usual place
  glm::vec2 size100{0.0f};
  glm::vec2 atLarger{0.0f};  // nothing: its usual place
  glm::vec2 sizeLarger{0.0f};
  bool hiddenLarger = false;  // not shown with larger text
};

const RacePlace kWithRace[] = {
    {"ui:Play", {menu::kLeftHalf, menu::Row(2)}, menu::kHalf},
    // 25 under the round buttons and over the daily area.
    {"ui:Race your best",
     {menu::kRightHalf, menu::Row(2)},
     menu::kHalf,
     {0.5f, 0.774f},
     {1000.0f, 134.0f}},
    {"ui:title", {}, {}, {}, {}, true},
};

bool RaceShown(GameObject& menu) {
  const GameObject* race = engine::FindByPath(menu, "ui:Race your best");
  return race != nullptr && race->activeSelf();
}

// The object's usual placement, or its place beside the race while that shows.
void PlaceBesideTheRace(GameObject& menu, GameObject& object) {
  const RacePlace* place = nullptr;
  for (const RacePlace& p : kWithRace)
    if (object.name() == p.name) place = &p;
  if (place == nullptr) return;
  const TextPlacement usual = PlacementOf(object);
  Scaled(object, [&menu, usual, place](GameObject& o, float scale) {
    const bool race = RaceShown(menu);
    if (place->hiddenLarger) o.SetActive(!race || scale <= 1.0f);
    if (race && scale <= 1.0f && place->size100.x > 0.0f) {
      Place(o, place->at100, place->size100);
    } else if (race && scale > 1.0f && place->sizeLarger.x > 0.0f) {
      Place(o, place->atLarger, place->sizeLarger);
    } else if (usual) {
      usual(o, scale);
    }
  });
}

// The menu's characters button wears the look the runner wears: its portrait's pieces (dress,
// bodice, hair, face, crown, as the portrait draws them) are coloured again when it changes.
class ChosenLookPortrait : public engine::Behaviour {
 public:
  const Character_Selection* selection = nullptr;
  std::vector<engine::Image*> pieces;

 protected:
  void OnFrame() override {
    const PlayerMaterial* material = selection->CurrentPlayerActive;
    if (material == nullptr) return;
    const int look = material->mainTexture();
    const auto looks = PrincessLooks();
    if (look == shown_ || look < 0 || static_cast<std::size_t>(look) >= looks.size()) return;
    shown_ = look;
    const PrincessLook& wear = looks[static_cast<std::size_t>(look)];
    const glm::vec4 colours[] = {wear.dress, wear.bodice, wear.hair, glm::vec4(0.0f), wear.crown};
    for (std::size_t i = 0; i < pieces.size() && i < std::size(colours); ++i) {
      if (colours[i].a > 0.0f) pieces[i]->colour = colours[i];  // the face keeps its skin
    }
  }

 private:
  int shown_ = -1;
};

void DressPortraitButton(engine::Scene& scene, GameObject& button) {
  DrawPortrait(scene, button, PrincessLooks()[0], 0.55f);
  auto* selection = scene.FindObjectOfType<Character_Selection>(true);
  if (selection == nullptr) return;
  auto& portrait = button.AddComponent<ChosenLookPortrait>();
  portrait.selection = selection;
  for (engine::Transform* child : button.transform().children()) {
    if (auto* image = child->gameObject().GetComponent<engine::Image>())
      portrait.pieces.push_back(image);
  }
}

engine::Text& Words(GameObject& object, const Row& row) {
  engine::Text& text = row.asIs ? LabelAsIs(object, row.words, row.fontSize, row.wordsColour)
                                : Label(object, row.words, row.fontSize, row.wordsColour);
  if (row.designLabel != nullptr) DesignLabel(text, row.designLabel);
  return text;
}

// The coins: a dark backing with the coin at its left, and the count in the rest of it, right
// of the coin, so that a large total is made smaller to fit instead of running under the coin.
// The backing is drawn first, behind the count (the score manager made the count before).
constexpr float kCoinLeft = 16.0f, kCoinRight = 88.0f, kCoinHalfHeight = 36.0f;
constexpr float kCountLeft = kCoinRight + 8.0f, kCountRight = 12.0f;

void LayOutCount(engine::Scene& scene, GameObject& menu, GameObject& count, const Row& row) {
  GameObject* found = engine::FindByPath(menu, "ui:coins");
  GameObject& backing = found != nullptr ? *found : scene.CreateObject("ui:coins", &menu);
  backing.transform().SetAsFirstSibling();
  Place(backing, row.at, row.size);
  PlaceLarger(backing, row.at, row.size, row.largeAt, row.largeSize);
  Picture(backing, row.colour, "round", false);
  GameObject* hadCoin = engine::FindByPath(backing, "ui:coin");
  GameObject& coin = hadCoin != nullptr ? *hadCoin : scene.CreateObject("ui:coin", &backing);
  auto& rect = Rect(coin);
  rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
  rect.offsetMin = {kCoinLeft, -kCoinHalfHeight};
  rect.offsetMax = {kCoinRight, kCoinHalfHeight};
  Picture(coin, kGold, "coin", false);
  Scaled(count, [row](GameObject& o, float scale) {
    const bool larger = scale > 1.0f && row.largeSize.x > 0.0f;
    engine::RectTransform& rt =
        Place(o, larger ? row.largeAt : row.at, larger ? row.largeSize : row.size);
    rt.offsetMin.x += kCountLeft;
    rt.offsetMax.x -= kCountRight;
  });
  LabelKeeping(count, "", row.fontSize, row.wordsColour).align = engine::TextAlign::kRight;
}

void LayOutRow(engine::Scene& scene, GameObject& menu, const Row& row) {
  GameObject* found = engine::FindByPath(menu, row.name);
  GameObject& object = found != nullptr ? *found : scene.CreateObject(row.name, &menu);
  switch (row.kind) {
    case Kind::kButton:
    case Kind::kPortrait: {
      Place(object, row.at, row.size);
      Picture(object, row.colour, "round", true);
      if (row.kind == Kind::kButton) Words(object, row);
      engine::Button& button = ButtonOn(object, row.className, row.operation);
      if (row.hidesMenu) button.hide = &menu;
      if (row.kind == Kind::kPortrait) DressPortraitButton(scene, object);
      break;
    }
    case Kind::kTitle:
      Place(object, row.at, row.size);
      Words(object, row).shadow = kTextShadow;
      break;
    case Kind::kCount: LayOutCount(scene, menu, object, row); return;
    case Kind::kSwitch: {
      auto* gm = scene.FindObjectOfType<_GameManager>(true);
      if (gm == nullptr) break;
      Place(object, row.at, row.size);
      gm->_SoundImage = &Background(object, row.colour);
      gm->_SoundImage->sprite = gm->_soundOn ? gm->_SoundOnSprite : gm->_SoundOffSprite;
      auto& toggle = object.AddComponent<engine::Toggle>();
      toggle.isOn = gm->_soundOn;
      toggle.onChange = {kGm, "SetSound", {}};
      break;
    }
    case Kind::kBlock:
      Place(object, row.at, row.size);
      Picture(object, row.colour, "round", true);
      break;
    case Kind::kCover:
      Fill(object);
      Background(object, row.colour);
      break;
    case Kind::kBar: {
      Place(object, row.at, row.size);
      auto& slider = object.AddComponent<engine::Slider>();
      slider.value = 0.0f;
      slider.interactable = false;
      break;
    }
  }
  // The larger text's arrangement holds 150% text: from 125% on, in its places and sizes.
  if (row.largeSize.x > 0.0f) PlaceLarger(object, row.at, row.size, row.largeAt, row.largeSize);
  PlaceBesideTheRace(menu, object);
}

}  // namespace

void LayOutMenu(engine::Scene& scene) {
  GameObject* menu = Named(scene, "_MainMenu");
  if (menu == nullptr) return;
  Fill(*menu);
  // A light shade only: a touch between the buttons reaches the game, as in a run.
  Background(*menu, {0.0f, 0.0f, 0.0f, 0.15f}, false);
  for (const Row& row : kRows) LayOutRow(scene, *menu, row);
}

void ConnectMenu(engine::Scene& scene) {
  GameObject* menu = Named(scene, "_MainMenu");
  if (menu == nullptr) return;
  for (const Row& row : kRows) {
    if (row.opens == nullptr) continue;
    GameObject* object = engine::FindByPath(*menu, row.name);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    if (button != nullptr) button->show = Named(scene, row.opens);
  }
}

}  // namespace game
