#include "scenes/front_layout.h"

#include <algorithm>

#include "frontend/auto_set_active.h"
#include "frontend/main_menu_script.h"
#include "frontend/menu_screens.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text_runs.h"
#include "progress/settings_keys.h"
#include "run/game_manager.h"
#include "run/timer.h"
#include "scenes/figures.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "services/consent.h"
#include "services/game_config.h"
#include "services/gdrp_popup_callbacks.h"
#include "store/character_selection.h"

namespace game {

namespace front {

using layout::Label;
using layout::Place;

namespace {

// Han, kana and hangul take about two Latin letters' width.
std::size_t Columns(char32_t c) {
  return engine::ui::ScriptOf(c) == engine::ui::Script::kCjk ? 2 : 1;
}
std::size_t Columns(std::u32string_view text) {
  std::size_t n = 0;
  for (char32_t c : text) n += Columns(c);
  return n;
}

}  // namespace

engine::GameObject& ShowToast(engine::Scene& scene, const std::string& words) {
  engine::GameObject& toast = scene.CreateObject("Toast", layout::Named(scene, "Canvas"));
  SetLayer(toast, Layer::kQuit);
  Place(toast, {0.5f, 0.6f}, {820.0f, 150.0f});
  layout::Picture(toast, {0.05f, 0.06f, 0.12f, 0.92f}, "round", false);
  layout::LabelAsIs(toast, words, 64.0f, kGold);
  toast.AddComponent<AutoSetActive>();
  engine::Runtime::Get().trace().Emit("toast", {{"text", words}});
  return toast;
}

std::vector<std::string> WrapLines(const std::string& text, std::size_t maxChars) {
  std::vector<std::string> lines;
  std::u32string line;
  std::u32string word;
  const auto endLine = [&] {
    lines.push_back(engine::ui::EncodeUtf8(line));
    line.clear();
  };
  const auto placeWord = [&] {
    while (Columns(word) > maxChars) {
      if (!line.empty()) endLine();
      std::size_t cut = 0;
      for (std::size_t columns = 0; cut < word.size(); ++cut) {
        columns += Columns(word[cut]);
        if (columns > maxChars) break;
      }
      cut = std::max<std::size_t>(cut, 1);
      line = word.substr(0, cut);
      word.erase(0, cut);
      endLine();
    }
    if (word.empty()) return;
    if (!line.empty() && Columns(line) + 1 + Columns(word) > maxChars) endLine();
    if (!line.empty()) line += U' ';
    line += word;
    word.clear();
  };
  for (char32_t c : engine::ui::DecodeUtf8(text)) {
    if (c == U'\n') {
      placeWord();
      endLine();
    } else if (c == U' ' || c == U'\t' || c == U'\r') {
      placeWord();
    } else {
      word += c;
    }
  }
  placeWord();
  if (!line.empty()) endLine();
  return lines;
}

const engine::OperationTable& WrappedText::operations() const {
  static const auto table = engine::OperationTable::Of<WrappedText>("WrappedText", {});
  return table;
}

void WrappedText::OnFrame() {
  if (source == nullptr || lines.empty() || (!first_ && source->text == shown_)) return;
  first_ = false;
  shown_ = source->text;
  std::vector<std::string> wrapped = WrapLines(shown_, maxChars);
  cut_ = wrapped.size() > lines.size();
  if (cut_) {
    wrapped.resize(lines.size());
    wrapped.back() += "...";
  }
  // The lines used sit in the middle of the block; each shows a piece of source's words.
  const float step = 1.0f / static_cast<float>(lines.size());
  const float skip = static_cast<float>(lines.size() - std::min(wrapped.size(), lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    engine::SetAsIs(*lines[i], i < wrapped.size() ? wrapped[i] : std::string());
    if (auto* rt = lines[i]->gameObject().GetComponent<engine::RectTransform>()) {
      const float y = 1.0f - step * (static_cast<float>(i) + 0.5f + skip);
      rt->anchorMin.y = rt->anchorMax.y = y;
    }
  }
}

WrappedText& WrappedBlock(engine::Scene& scene, engine::GameObject& parent, engine::Text& source,
                          glm::vec2 anchor, glm::vec2 size, int lineCount, float fontSize,
                          std::size_t maxChars) {
  engine::GameObject& block = scene.CreateObject("ui:lines", &parent);
  Place(block, anchor, size);
  auto& wrapped = block.AddComponent<WrappedText>();
  wrapped.source = &source;
  wrapped.maxChars = maxChars;
  const float step = 1.0f / static_cast<float>(lineCount);
  for (int i = 0; i < lineCount; ++i) {
    engine::GameObject& line = scene.CreateObject("ui:line", &block);
    Place(line, {0.5f, 1.0f - step * (static_cast<float>(i) + 0.5f)}, {size.x, size.y * step});
    engine::Text& text = Label(line, "", fontSize);
    text.align = engine::TextAlign::kLeft;
    wrapped.lines.push_back(&text);
  }
  return wrapped;
}

}  // namespace front

namespace {

using engine::GameObject;
using namespace front;
using namespace layout;

constexpr int kDeclined = 1;
// The consent card's controls: 132 high (a finger's width on a small phone), in rows 162 apart,
// so that 30 reference pixels (10 on a small phone) stay clear between them.
constexpr float kConsentCardHeight = 1300.0f;
constexpr glm::vec2 kAnswerSize{620.0f, 132.0f};
constexpr float kAnswerStepPx = 162.0f;
constexpr float kLowestAnswerPx = 86.0f;  // the privacy link's centre
// With larger text the card grows up to the top of the screen and across its width (its foot
// stays where it is, above the advertisement's band); its heading has room for two lines, its
// notice for more, and Accept and Decline stand side by side over a privacy link of two lines.
// The larger places hold from 125% on: the long words of some languages need them at once.
constexpr float kLargeConsentCardHeight = 1466.0f;
constexpr float kLargeConsentCardY = 0.613f;
// Side by side, 25 apart, as wide as the card leaves ("Отклонить", "Zustimmen"): the gold
// frame round the answer in force keeps to the card at its edge (Consent's FrameAround).
constexpr glm::vec2 kLargeAnswerSize{524.0f, 190.0f};
constexpr float kLargeAnswersGap = 25.0f;
constexpr float kLargeAcceptX = 0.5f - (kLargeAnswersGap + kLargeAnswerSize.x) / 2.0f / 1080.0f;
constexpr float kLargeDeclineX = 1.0f - kLargeAcceptX;
constexpr float kLargeAnswersPx = 335.0f;  // the row of Accept and Decline
constexpr glm::vec2 kLargePrivacy{960.0f, 190.0f};
constexpr float kLargePrivacyPx = 115.0f;

// A place on the consent card: at (x, px reference pixels above the card's foot), at 100% text
// and with larger text.
void PlaceOnCard(GameObject& object, glm::vec2 at, glm::vec2 size, glm::vec2 at150,
                 glm::vec2 size150) {
  Scaled(object, [=](GameObject& o, float scale) {
    if (scale > 1.0f) {
      Place(o, {at150.x, at150.y / kLargeConsentCardHeight}, size150);
    } else {
      Place(o, {at.x, at.y / kConsentCardHeight}, size);
    }
  });
}

// A control the interface layout made, given its look and binding here.
engine::Button& Rewire(GameObject& object, const std::string& label, glm::vec4 colour,
                       const std::string& className, const std::string& operation) {
  engine::Button* button = &ButtonOn(object, "", "");
  button->onClick = className.empty() ? engine::OperationBinding{}
                                      : engine::OperationBinding{className, operation, {}};
  button->alsoOnClick.clear();
  button->hide = button->show = nullptr;
  button->interactable = true;
  Background(object, colour).sprite = "round";
  Label(object, label, 60.0f);
  return *button;
}

// The game scene's copy of the consent popup, shown again when the player withdraws consent:
// the box to tick, then OK. With larger text everything grows up from the privacy link, which
// stays above the banner.
void LayOutGamePopup(engine::Scene& scene, Timer& timer) {
  GameObject* popup = timer.GDPRPopup;
  if (popup == nullptr || timer.AccetptButton == nullptr || timer.OkButton == nullptr) return;
  SetLayer(*popup, Layer::kOffers);
  Fill(*popup);
  Background(*popup, kCard);
  // Room for two lines of a larger title, above the notice.
  Scaled(TextAt(*popup, "ui:title", "Your privacy", {0.5f, 0.72f}, {1000.0f, 200.0f}, 96.0f, kGold)
             .gameObject(),
         [](GameObject& title, float scale) {
           if (scale > 1.0f) {
             Place(title, {0.5f, ByText(0.77f, 0.79f, scale)}, {1040.0f, 320.0f});
           } else {
             Place(title, {0.5f, 0.72f}, {1000.0f, 200.0f});
           }
         });
  const glm::vec2 answer{620.0f, 150.0f}, answer150{960.0f, 200.0f};
  const auto placeAnswer = [&](GameObject& object, float y, float y150) {
    PlaceWider(object, {0.5f, y}, answer, {0.5f, y150}, answer150);
  };
  placeAnswer(*timer.AccetptButton, 0.42f, 0.45f);
  placeAnswer(*timer.OkButton, 0.32f, 0.33f);
  auto& callbacks = popup->AddComponent<GDRPPopupCallbacks>();
  callbacks.AccetptButton = timer.AccetptButton;
  callbacks.AfterAccetpt = timer.AfterAccetpt;
  callbacks.OkButton = timer.OkButton;
  callbacks.AfterOk = timer.AfterOk;
  Rewire(*timer.AccetptButton, "[  ]  I accept", kBlue, "GDRPPopupCallbacks",
         "AcceptedButtonClicked");
  Rewire(*timer.OkButton, "OK", kGrey, "", "").interactable = false;
  if (GameObject* ticked = timer.AfterAccetpt) {
    placeAnswer(*ticked, 0.42f, 0.45f);
    Background(*ticked, kBlue, false).sprite = "round";
    Label(*ticked, "[x]  I accept", 60.0f);
  }
  if (GameObject* ok = timer.AfterOk) {
    placeAnswer(*ok, 0.32f, 0.33f);
    Rewire(*ok, "OK", kGreen, "GDRPPopupCallbacks", "OnOkButtonClicked");
  }
  GameObject& notice = scene.CreateObject("ui:notice", popup);
  PlaceWider(notice, {0.5f, 0.58f}, {900.0f, 300.0f}, {0.5f, 0.6f}, {1040.0f, 400.0f});
  Label(notice, "Ads are shown without personal data until you accept again.", 48.0f);
  // Two lines of larger words.
  engine::Button& privacy =
      ButtonAt(*popup, "PrivacyButton", "Privacy policy", "GDRPPopupCallbacks",
               "OnPrivacyButtonClicked", {0.5f, 0.2f}, kShade, {560.0f, 100.0f});
  PlaceWider(privacy.gameObject(), {0.5f, 0.2f}, {560.0f, 100.0f}, {0.5f, 0.2f}, {960.0f, 180.0f});
}

// The consent screen over the menu: hidden until its notice is ready, then its buttons.
void BuildConsentScreen(engine::Scene& scene, GameObject& canvas) {
  GameObject& screen = scene.CreateObject("ConsentScreen", &canvas);
  screen.MarkPanel("ConsentScreen");
  SetLayer(screen, Layer::kOffers);
  Fill(screen);
  Background(screen, kScreenBacking);
  auto& consent = screen.AddComponent<Consent>();
  consent.privacyLink = GameConfig::Get().privacyLink;
  consent.privacyTextLink = GameConfig::Get().privacyTextLink;
  GameObject& card = scene.CreateObject("ui:card", &screen);
  // The card stays above the native-ad band and the banner at the foot of the menu.
  Scaled(card, [](GameObject& o, float scale) {
    if (scale > 1.0f) {
      Place(o, {0.5f, kLargeConsentCardY}, {1080.0f, kLargeConsentCardHeight});
    } else {
      Place(o, {0.5f, 0.57f}, {960.0f, kConsentCardHeight});
    }
  });
  Background(card, kCard).sprite = "round";
  consent.Heading = &TextAt(card, "Heading", "", {0.5f, 0.94f}, {900.0f, 130.0f}, 80.0f, kGold);
  PlaceOnCard(consent.Heading->gameObject(), {0.5f, 0.94f * kConsentCardHeight}, {900.0f, 130.0f},
              {0.5f, 1331.0f}, {1040.0f, 270.0f});
  // mText shows the notice in lines as wide as the card, as many as its words take.
  GameObject& holder = scene.CreateObject("mText", &card);
  PlaceOnCard(holder, {0.5f, 0.63f * kConsentCardHeight}, {860.0f, 640.0f}, {0.5f, 816.0f},
              {1040.0f, 760.0f});
  consent.mText = &Label(holder, "", 42.0f);
  consent.mText->align = engine::TextAlign::kLeft;
  const float acceptPx = kLowestAnswerPx + 2.0f * kAnswerStepPx;
  const float declinePx = kLowestAnswerPx + kAnswerStepPx;
  // Behind the buttons: the gold frame of the answer in force.
  GameObject& mark = scene.CreateObject("CurrentAnswerMark", &card);
  PlaceOnCard(mark, {0.5f, acceptPx}, kAnswerSize, {kLargeAcceptX, kLargeAnswersPx},
              kLargeAnswerSize);
  Background(mark, kGold, false).sprite = "round";
  mark.SetActive(false);
  consent.CurrentAnswerMark = &mark;
  const auto hiddenButton = [&](const char* name, const char* label, const char* operation,
                                glm::vec4 colour) {
    engine::Button& button =
        ButtonAt(card, name, label, "Consent", operation, {0.5f, 0.5f}, colour, kAnswerSize);
    button.gameObject().SetActive(false);
    return &button.gameObject();
  };
  consent.AcceptButton = hiddenButton("AcceptButton", "Accept", "ConsentAccepted", kGreen);
  consent.DeclineButton = hiddenButton("DeclineButton", "Decline", "ConsentDeclined", kRed);
  consent.PrivacyPolicyButton =
      hiddenButton("PrivacyPolicyButton", "Privacy policy", "PrivacyPolicy", kShade);
  PlaceOnCard(*consent.AcceptButton, {0.5f, acceptPx}, kAnswerSize,
              {kLargeAcceptX, kLargeAnswersPx}, kLargeAnswerSize);
  PlaceOnCard(*consent.DeclineButton, {0.5f, declinePx}, kAnswerSize,
              {kLargeDeclineX, kLargeAnswersPx}, kLargeAnswerSize);
  PlaceOnCard(*consent.PrivacyPolicyButton, {0.5f, kLowestAnswerPx}, {560.0f, kAnswerSize.y},
              {0.5f, kLargePrivacyPx}, kLargePrivacy);
  // A declined player is asked again at every start; anyone opens it from the menu.
  screen.SetActive(engine::Prefs().GetInt(keys::kConsentValue, 0) == kDeclined);
}

// The menu's start-up: the cover and the slider that fills in 4 s at the menu's foot (both
// laid out with the menu).
MainMenuScript& BuildMenuStartUp(engine::Scene& scene, GameObject& menu) {
  auto& script = scene.CreateObject("MainMenuScript").AddComponent<MainMenuScript>();
  script.StartBG = engine::FindByPath(menu, "StartBG");
  if (GameObject* bar = engine::FindByPath(menu, "ui:startSlider"))
    script.slider = bar->GetComponent<engine::Slider>();
  if (GameObject* play = Named(scene, "ui:Play")) {
    if (auto* button = play->GetComponent<engine::Button>())
      button->alsoOnClick.push_back({"MainMenuScript", "StartGameCallBack", {}});
  }
  return script;
}

// The more-games panel: the maker's three other games, each opening its store page. While it
// is open the menu's native ad gives way.
void BuildMoreGames(engine::Scene& scene, GameObject& canvas) {
  GameObject& panel = scene.CreateObject("MoreGamesPanel", &canvas);
  panel.MarkPanel("MoreGamesPanel");
  SetLayer(panel, Layer::kScreens);
  Fill(panel);
  Background(panel, kCard);
  panel.SetActive(false);
  auto& promo = panel.AddComponent<MoreGamesCrossPromoManager>();
  promo.NativeAdGameObjToDisableAndEnable = Named(scene, "nativeAd_GB_Down");
  promo.IndexOfNativeAdGameObjToDisableAndEnable = 1;  // MainMenu
  engine::Text& title =
      TextAt(panel, "ui:title", "More games", {0.5f, 0.8f}, {1000.0f, 180.0f}, 96.0f, kGold);
  // Room for two lines of larger words above the first game.
  PlaceScaled(title.gameObject(), {0.5f, 0.8f}, {1000.0f, 180.0f}, {0.5f, 0.8f}, {1040.0f, 330.0f});
  const char* operations[] = {"SiblingGameOne", "SiblingGameTwo", "SiblingGameThree"};
  const char* names[] = {"Forest Hop", "Lake Sprint", "Hill Climb"};
  for (int i = 0; i < 3; ++i) {
    engine::Button& game =
        ButtonAt(panel, std::string("ui:") + names[i], "", "MainMenuScript", operations[i],
                 {0.5f, 0.6f - 0.11f * static_cast<float>(i)}, kBlue);
    LabelAsIs(game.gameObject(), names[i], 60.0f);  // a game's name, in every language
  }
  ButtonAt(panel, "ui:Back", "Back", "", "", {0.5f, 0.18f}, kRed).hide = &panel;
}

// Each screen over the menu with the control that closes it, for the back key.
void ListMenuScreens(engine::Scene& scene, MenuScreens& list) {
  const std::pair<const char*, const char*> screens[] = {{"StatsPanel", "ui:Close"},
                                                         {"StoreScreen", "StoreBack"},
                                                         {"ObjectivesScreen", "ObjectivesClose"},
                                                         {"CharacterSelection", "ui:Back"},
                                                         {"LanguagePanel", "ui:Back"},
                                                         {"MoreGamesPanel", "ui:Back"},
                                                         {"OptionsScreen", "ui:Back"},
                                                         {"SettingsPopup", "ui:No"},
                                                         {"GDPRPopup", ""},
                                                         {"ConsentScreen", ""},
                                                         {"_ExitPanel", "ui:No"}};
  for (const auto& [panel, close] : screens) {
    GameObject* object = Named(scene, panel);
    if (object == nullptr) continue;
    GameObject* control = *close == '\0' ? nullptr : engine::FindByPath(*object, close);
    list.screens.push_back({object, control});
  }
}

// What a player set stays set: the sound switch and the chosen look, from the first frame.
void RestoreKeptChoices(engine::Scene& scene) {
  if (auto* gm = scene.FindObjectOfType<_GameManager>(true)) {
    gm->_soundOn = engine::Prefs().GetInt(keys::kSoundOn, 1) != 0;
    if (GameObject* button = Named(scene, "SoundButton")) {
      if (auto* toggle = button->GetComponent<engine::Toggle>()) toggle->isOn = gm->_soundOn;
    }
    if (gm->_SoundImage != nullptr)
      gm->_SoundImage->sprite = gm->_soundOn ? gm->_SoundOnSprite : gm->_SoundOffSprite;
  }
  if (auto* selection = scene.FindObjectOfType<Character_Selection>(true))
    selection->RestoreChoice();
}

}  // namespace

void BuildMenuScreens(engine::Scene& scene) {
  scene.CreateObject("MenuScreens").AddComponent<MenuScreens>();
}

void AddFrontLayout(engine::Scene& scene) {
  GameObject* canvas = Named(scene, "Canvas");
  if (canvas == nullptr) return;
  RestoreKeptChoices(scene);
  if (auto* timer = scene.FindObjectOfType<Timer>(true)) LayOutGamePopup(scene, *timer);
  if (GameObject* question = Named(scene, "SettingsPopup")) SetLayer(*question, Layer::kOffers);
  BuildConsentScreen(scene, *canvas);
  if (GameObject* menu = Named(scene, "_MainMenu")) BuildMenuStartUp(scene, *menu);
  BuildMoreGames(scene, *canvas);
  if (auto* list = scene.FindObjectOfType<MenuScreens>(true)) ListMenuScreens(scene, *list);
}

}  // namespace game
