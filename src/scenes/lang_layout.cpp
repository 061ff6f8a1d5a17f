#include "scenes/lang_layout.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/game_options.h"
#include "frontend/localization_script.h"
#include "platform/anim/animation_clip.h"
#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "run/tutorial_manager.h"
#include "run/utility.h"
#include "scenes/game_visuals.h"
#include "scenes/layout_kit.h"
#include "scenes/pickup_content.h"
#include "scenes/ui_layers.h"
#include "scenes/ui_palette.h"
#include "store/character_selection.h"
#include "world/path_manager.h"

namespace game {

namespace {

using engine::GameObject;
using namespace layout;

const glm::vec4 kCard{0.13f, 0.16f, 0.30f, 1.0f};  // opaque: nothing under a screen shows
using ui_palette::kBlue;
using ui_palette::kRed;
const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
const glm::vec4 kSkin{1.0f, 0.82f, 0.68f, 1.0f};
const glm::vec4 kPromptShade{0.05f, 0.06f, 0.12f, 0.55f};
const glm::vec4 kPromptKeysShade{0.05f, 0.06f, 0.12f, 0.8f};

// The languages as their speakers write them, in the order of LocalizationScript::kLanguages.
constexpr const char* kOwnNames[] = {"English",  "한국어",  "中文",     "العربية",
                                     "Deutsch",  "日本語",  "हिन्दी",    "Русский",
                                     "Français", "Español", "Português"};
constexpr const char* kToggleNames[] = {"englishToggle", "koreanToggle",   "chineseToggle",
                                        "arabicToggle",  "germanToggle",   "japaneseToggle",
                                        "hindiToggle",   "russianToggle",  "frenchToggle",
                                        "spanishToggle", "portugeseToggle"};

// ---- Tutorial prompts

// A prompt is a dark disc with a big arrow on it; it takes no touches, so swipes pass.
GameObject& MakePrompt(engine::Scene& scene, GameObject& canvas, const char* name,
                       const char* arrow) {
  GameObject& prompt = HiddenPanel(scene, name, &canvas);
  SetLayer(prompt, Layer::kRun);
  GameObject& mark = scene.CreateObject("ui:arrow", &prompt);
  LabelAsIs(mark, arrow, 200.0f, kGold);  // signs, the same in every language
  return prompt;
}

void BuildTutorial(engine::Scene& scene, GameObject& canvas) {
  auto& tutorial = scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
  tutorial.upArrow =
      &Picture(MakePrompt(scene, canvas, "upArrow", "⬆"), kPromptShade, "circle", false);
  tutorial.DownArrow =
      &Picture(MakePrompt(scene, canvas, "DownArrow", "⬇"), kPromptShade, "circle", false);
  GameObject& sides = MakePrompt(scene, canvas, "LeftRight", "⬅  ➡");
  Picture(sides, kPromptShade, "round", false);
  tutorial.LeftRight = &sides;
}

// ---- The character screen

// Breathes the look buttons' colours while it is enabled; the screen switches it off after a
// while, and the colours are put back.
class LookButtonsGlow : public engine::Behaviour {
 public:
  std::vector<std::pair<engine::Image*, glm::vec4>> buttons;

 protected:
  void OnFrame() override {
    const auto t = static_cast<float>(engine::GameTime().realtime());
    const float light = 0.85f + 0.15f * std::sin(t * 4.0f);
    for (auto& [image, colour] : buttons) image->colour = glm::vec4(glm::vec3(colour) * light, 1);
  }
  void OnHidden() override {
    for (auto& [image, colour] : buttons) image->colour = colour;
  }
};

// Keeps a gold frame behind the look the runner wears.
class ChosenLookFrame : public engine::Behaviour {
 public:
  const PlayerMaterial* material = nullptr;
  std::vector<GameObject*> buttons;
  GameObject* frame = nullptr;

 protected:
  void OnFrame() override {
    if (material == nullptr || frame == nullptr) return;
    const auto index = static_cast<std::size_t>(material->mainTexture());
    if (index >= buttons.size()) return;
    const engine::RectTransform& button = Rect(*buttons[index]);
    engine::RectTransform& rt = Rect(*frame);
    rt.anchorMin = button.anchorMin;
    rt.anchorMax = button.anchorMax;
    rt.offsetMin = button.offsetMin - glm::vec2(16.0f);
    rt.offsetMax = button.offsetMax + glm::vec2(16.0f);
  }
};

PlayerMaterial& BuildPlayerMaterial(GameObject& runner) {
  auto& material = runner.AddComponent<PlayerMaterial>();
  material.dress = [](GameObject& figure, int look) { DressPrincessVariant(figure, look); };
  return material;
}

void BuildCharacterScreen(engine::Scene& scene, GameObject& canvas, GameObject& runner) {
  GameObject& screen = HiddenPanel(scene, "CharacterSelection", &canvas);
  SetLayer(screen, Layer::kScreens);
  auto& glow = screen.AddComponent<LookButtonsGlow>();
  auto& selection = screen.AddComponent<Character_Selection>();
  selection.CurrentPlayerActive = &BuildPlayerMaterial(runner);
  selection.anim = &glow;
  scene.CreateObject("ui:chosen", &screen);  // drawn behind the buttons
  for (std::size_t i = 0; i < PrincessLooks().size(); ++i) {
    selection.Colors.push_back(static_cast<int>(i));
    GameObject& button = scene.CreateObject(fmt::format("Character{}", i), &screen);
    ButtonOn(button, "Character_Selection", "CurrentPlayerSelected", static_cast<int>(i));
  }
  GameObject& back = scene.CreateObject("ui:Back", &screen);
  back.AddComponent<engine::Button>().hide = &screen;
}

// ---- The language panel

// The language toggles as one group: a player's choice switches its toggle on and the others
// off, then tells the localization. Toggles switched from code change no language.
class LanguagePanel : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<LanguagePanel>(
        "LanguagePanel", {{"Choose", &LanguagePanel::Choose}});
    return table;
  }

  void Choose(std::string lang) {
    auto* localization = gameObject().scene().FindObjectOfType<LocalizationScript>(true);
    if (localization == nullptr) return;
    const auto toggles = localization->toggles();
    for (std::size_t i = 0; i < toggles.size(); ++i) {
      const bool chosen = lang == LocalizationScript::kLanguages[i];
      if (chosen && toggles[i] != nullptr && toggles[i]->isOn) return;  // already chosen
    }
    for (std::size_t i = 0; i < toggles.size(); ++i)
      if (toggles[i] != nullptr) toggles[i]->isOn = lang == LocalizationScript::kLanguages[i];
    localization->OnValueChanged(lang);
  }
};

void BuildLanguagePanel(engine::Scene& scene, GameObject& canvas) {
  auto& localization = scene.CreateObject("LocalizationScript").AddComponent<LocalizationScript>();
  GameObject& panel = HiddenPanel(scene, "LanguagePanel", &canvas);
  SetLayer(panel, Layer::kScreens);
  panel.AddComponent<LanguagePanel>();
  using L = LocalizationScript;
  engine::Toggle* L::*fields[] = {&L::englishToggle, &L::koreanToggle,   &L::chineseToggle,
                                  &L::arabicToggle,  &L::germanToggle,   &L::japaneseToggle,
                                  &L::hindiToggle,   &L::russianToggle,  &L::frenchToggle,
                                  &L::spanishToggle, &L::portugeseToggle};
  for (std::size_t i = 0; i < L::kLanguages.size(); ++i) {
    GameObject& row = scene.CreateObject(kToggleNames[i], &panel);
    auto& toggle = row.AddComponent<engine::Toggle>();
    toggle.isOn = false;
    ButtonOn(row, "LanguagePanel", "Choose", std::string(L::kLanguages[i]));
    localization.*fields[i] = &toggle;
  }
  GameObject& back = scene.CreateObject("ui:Back", &panel);
  back.AddComponent<engine::Button>().hide = &panel;
}

// ---- A design label no screen shows is kept on a hidden object, so that every one is set.

void KeepUnplacedLabels(engine::Scene& scene, LocalizationScript& localization) {
  GameObject* spare = nullptr;
  for (const LocalizationScript::Label& label : localization.labels()) {
    if (label.text != nullptr) continue;
    if (spare == nullptr) spare = &Hidden(scene, "LocalizationLabels", &localization.gameObject());
    *localization.LabelField(label.field) =
        &scene.CreateObject(label.field, spare).AddComponent<engine::Text>();
  }
}

// ---- Layout of the prompts and the two screens

// Each prompt with the line under it that the options fill with the keys doing the same (in
// the order of GameOptions::promptKeys: jump, slide, steer).
void LayOutPrompts(engine::Scene& scene) {
  const std::pair<const char*, glm::vec2> prompts[] = {{"upArrow", {300.0f, 300.0f}},
                                                       {"DownArrow", {300.0f, 300.0f}},
                                                       {"LeftRight", {560.0f, 260.0f}}};
  auto* options = scene.FindObjectOfType<GameOptions>(true);
  for (std::size_t i = 0; i < std::size(prompts); ++i) {
    const auto& [name, size] = prompts[i];
    GameObject* prompt = Named(scene, name);
    if (prompt == nullptr) continue;
    // Low, over the ground behind her where the bear runs: the path ahead and the next
    // hurdle stay in sight.
    Place(*prompt, {0.5f, 0.165f}, size);
    // The steering prompt's line of keys as wide as the screen allows at 150% text.
    if (std::string_view(name) == "LeftRight") Reflow(*prompt, {0.5f, 0.165f}, {880.0f, 300.0f});
    if (GameObject* arrow = engine::FindByPath(*prompt, "ui:arrow")) Fill(*arrow);
    if (options == nullptr) continue;
    GameObject& keys = scene.CreateObject("ui:keys", prompt);
    Stretch(keys, {-0.1f, -0.34f}, {1.1f, -0.04f});
    Picture(keys, kPromptKeysShade, "round", false);  // reads over the bright path
    options->promptKeys[i] = &LabelAsIs(keys, "", 60.0f);
  }
}

void LayOutBackButton(GameObject& back, float y) {
  Place(back, {0.5f, y}, {620.0f, 150.0f});
  Picture(back, kRed, "round", true);
  DesignLabel(Label(back, "Back", 64.0f), "_backText_US");
}

void LayOutCharacterScreen(engine::Scene& scene) {
  GameObject* screen = Named(scene, "CharacterSelection");
  if (screen == nullptr) return;
  auto* selection = screen->GetComponent<Character_Selection>();
  Fill(*screen);
  Picture(*screen, kCard, "", true);
  GameObject& title = scene.CreateObject("ui:title", screen);
  Place(title, {0.5f, 0.86f}, {1000.0f, 200.0f});
  DesignLabel(Label(title, "Characters", 96.0f, kGold), "CharactersText");
  const glm::vec2 spots[] = {
      {0.2f, 0.62f}, {0.5f, 0.62f}, {0.8f, 0.62f}, {0.35f, 0.38f}, {0.65f, 0.38f}};
  auto& frame = screen->AddComponent<ChosenLookFrame>();
  frame.material = selection->CurrentPlayerActive;
  frame.frame = engine::FindByPath(*screen, "ui:chosen");
  if (frame.frame != nullptr) Picture(*frame.frame, kGold, "round", false);
  auto* glow = screen->GetComponent<LookButtonsGlow>();
  const auto looks = PrincessLooks();
  for (std::size_t i = 0; i < looks.size() && i < std::size(spots); ++i) {
    GameObject* button = engine::FindByPath(*screen, fmt::format("Character{}", i));
    if (button == nullptr) continue;
    Place(*button, spots[i], {290.0f, 360.0f});
    const glm::vec4 colour = glm::mix(looks[i].dress, glm::vec4(1.0f), 0.55f);
    glow->buttons.emplace_back(&Picture(*button, colour, "round", true), colour);
    DrawPortrait(scene, *button, looks[i], 1.3f);
    frame.buttons.push_back(button);
  }
  // At the top: the bottom is where the screen's native advertisement shows.
  if (GameObject* back = engine::FindByPath(*screen, "ui:Back")) LayOutBackButton(*back, 0.955f);
}

constexpr glm::vec2 kLanguageRow{470.0f, 132.0f};

// Two columns of six under the panel's heading, above the band where the menu's native
// advertisement may show; Back at the top left, as the store's.
void LayOutLanguagePanel(engine::Scene& scene) {
  GameObject* panel = Named(scene, "LanguagePanel");
  if (panel == nullptr) return;
  Fill(*panel);
  Picture(*panel, kCard, "", true);
  GameObject& title = scene.CreateObject("ui:title", panel);
  Place(title, {0.5f, 0.945f}, {300.0f, 120.0f});
  LabelAsIs(title, "A文", 84.0f, kGold);
  for (std::size_t i = 0; i < std::size(kToggleNames); ++i) {
    GameObject* row = engine::FindByPath(*panel, kToggleNames[i]);
    if (row == nullptr) continue;
    const auto column = static_cast<float>(i / 6);
    const auto line = static_cast<float>(i % 6);
    // With larger text the two columns take the whole width, the rows higher.
    Scaled(*row, [column, line](GameObject& o, float scale) {
      Place(o,
            {ByText(0.265f + 0.47f * column, 0.2537f + 0.4926f * column, scale),
             0.82f - 0.09f * line},
            ByText(kLanguageRow, {508.0f, 146.0f}, scale));
    });
    Picture(*row, kBlue, "round", true);
    // The name in the part right of the toggle's box, which takes the row's left 0.7 heights.
    GameObject& name = scene.CreateObject("ui:name", row);
    Stretch(name, {kLanguageRow.y * 0.8f / kLanguageRow.x, 0.0f}, {0.97f, 1.0f});
    LabelAsIs(name, kOwnNames[i], 56.0f);
  }
  if (GameObject* back = engine::FindByPath(*panel, "ui:Back")) {
    Place(*back, {0.15f, 0.945f}, {280.0f, 132.0f});
    Picture(*back, kRed, "round", true);
    DesignLabel(Label(*back, "Back", 52.0f), "_BackButton_LangMenu");
  }
}

// ---- Tutorial volumes

struct TutorialVolume {
  std::string chunk;
  ItemBox box;
};

std::vector<TutorialVolume> LoadTutorialVolumes() {
  const std::filesystem::path file = engine::FindAsset("tutorial.json");
  std::vector<TutorialVolume> volumes;
  std::string text, refused;
  if (engine::ReadRegularFile(file, engine::kMaxAssetBytes, text, refused) !=
      engine::FileRead::kRead) {
    engine::Log::Error(
        fmt::format("cannot read the tutorial volumes: {}",
                    refused.empty() ? "'" + file.string() + "' is missing" : refused));
    return volumes;
  }
  try {
    const engine::Json document = engine::Json::parse(text);
    for (const auto& entry : document.at("volumes")) {
      TutorialVolume volume;
      volume.chunk = entry.at("chunk").get<std::string>();
      ItemBox& b = volume.box;
      b.tag = entry.at("tag").get<std::string>();
      b.x = entry.at("x").get<float>();
      b.z = entry.at("z").get<float>();
      b.width = entry.at("width").get<float>();
      b.depth = entry.at("depth").get<float>();
      b.bottom = entry.at("bottom").get<float>();
      b.top = entry.at("top").get<float>();
      volumes.push_back(std::move(volume));
    }
  } catch (const std::exception& error) {
    engine::Log::Error(
        fmt::format("cannot read the tutorial volumes in '{}': {}", file.string(), error.what()));
  }
  return volumes;
}

void AddVolume(GameObject& chunk, const ItemBox& b) {
  GameObject& object = chunk.scene().CreateObject(b.tag, &chunk);
  object.SetTag(b.tag);
  object.transform().SetLocalPosition({b.x, 0.0f, b.z});
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.center = {0.0f, (b.top + b.bottom) / 2, 0.0f};
  box.size = {b.depth, b.top - b.bottom, b.width};
  object.AddComponent<_Utility>();
}

}  // namespace

void BuildLangContent(engine::Scene& scene, GameObject& canvas, GameObject& runner) {
  BuildTutorial(scene, canvas);
  BuildCharacterScreen(scene, canvas, runner);
  BuildLanguagePanel(scene, canvas);
}

void AddTutorialVolumes(PathManager& path, const ChunkContent& content) {
  for (const TutorialVolume& volume : LoadTutorialVolumes()) {
    std::size_t index = 0;
    while (index < content.chunks.size() && content.chunks[index].name != volume.chunk) ++index;
    if (index >= content.chunks.size() || index >= path.chunks.size()) {
      engine::Log::Warning(fmt::format("tutorial volume '{}': there is no chunk '{}'",
                                       volume.box.tag, volume.chunk));
      continue;
    }
    engine::ObjectTemplate chunk = *path.chunks[index];
    chunk.build = [build = chunk.build, box = volume.box](GameObject& object) {
      if (build) build(object);
      AddVolume(object, box);
    };
    path.chunks[index] = engine::MakeTemplate(std::move(chunk));
  }
}

void AddLangLayout(engine::Scene& scene) {
  // Over the running world the HUD keeps its places in a right-to-left language too.
  for (const char* hud : {"_HudMenu", "timerText"})
    if (GameObject* object = Named(scene, hud)) object->AddComponent<engine::LeftToRight>();
  LayOutPrompts(scene);
  LayOutCharacterScreen(scene);
  LayOutLanguagePanel(scene);
  // The figures exist once the scene is dressed: the runner's, the boat's and the unicorn's
  // princess.
  if (auto* selection = scene.FindObjectOfType<Character_Selection>(true)) {
    if (PlayerMaterial* material = selection->CurrentPlayerActive) {
      for (GameObject* figure : PrincessFigures(scene)) material->AddFigure(*figure);
    }
  }
  if (auto* localization = scene.FindObjectOfType<LocalizationScript>(true))
    KeepUnplacedLabels(scene, *localization);
}

// A little portrait of the princess in one look: her dress, her hair behind her face, her
// crown on top.
void DrawPortrait(engine::Scene& scene, GameObject& button, const PrincessLook& look, float scale) {
  struct Piece {
    glm::vec2 anchor;
    glm::vec2 size;
    glm::vec4 colour;
    const char* sprite;
  };
  const Piece pieces[] = {{{0.5f, 0.27f}, {170, 120}, look.dress, "round"},
                          {{0.5f, 0.42f}, {90, 60}, look.bodice, "round"},
                          {{0.5f, 0.62f}, {150, 150}, look.hair, "circle"},
                          {{0.5f, 0.59f}, {104, 104}, kSkin, "circle"},
                          {{0.5f, 0.82f}, {80, 40}, look.crown, "round"}};
  for (const Piece& piece : pieces) {
    GameObject& part = scene.CreateObject("ui:portrait", &button);
    Place(part, piece.anchor, piece.size * scale);
    Picture(part, piece.colour, piece.sprite, false);
  }
}

void WriteLangSnapshot(engine::Json& snapshot) {
  engine::Scene& scene = engine::ActiveScene();
  if (scene.FindObjectOfType<LocalizationScript>(true) != nullptr)
    snapshot["language"] = engine::LocalizationPackage().currentLanguage();
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->WriteSnapshot(snapshot);
  if (auto* selection = scene.FindObjectOfType<Character_Selection>(true))
    selection->WriteSnapshot(snapshot);
}

}  // namespace game
