// Every screen of the interface on a small phone (360x640), in every language and in the
// pseudo-language: no text leaves its control or the screen, none is drawn under 14 px, and
// every text in words shows a phrase that the language's own table translates. Texts are
// measured with the window's own fonts and shaping, fitted as the window fits them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend/sdl/text_renderer.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "progress/settings_keys.h"
#include "scenes/front_layout.h"
#include "scenes/game_scene.h"
#include "support/screen_states.h"

namespace game::testing {

namespace {

constexpr glm::vec2 kScreen{360.0f, 640.0f};
constexpr float kSmallest = 14.0f;  // pixels
constexpr float kSlack = 0.5f;      // pixels a rectangle may stick out by rounding

const char* const kLanguages[] = {"English", "Korean",   "Chinese",    "Arabic",
                                  "German",  "Japanese", "Hindi",      "Russian",
                                  "French",  "Spanish",  "Portuguese", "Pseudo"};
// The text sizes a player can choose, as a factor on every text's size.
const float kTextScales[] = {1.0f, 1.25f, 1.5f};

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

std::string PathOf(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject())
    path = o->name() + "/" + path;
  return path;
}

bool InScrollView(const engine::GameObject& object) {
  for (const engine::GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject())
    if (o->GetComponent<engine::ScrollView>() != nullptr) return true;
  return false;
}

// The control a text belongs to: the nearest object above it that takes touches (a button, a
// toggle, a backing that catches them); a picture that lets touches pass is not one. A list
// that scrolls holds more than it shows: a text in it belongs to no control outside it.
const engine::GameObject* ControlOf(const engine::GameObject& object) {
  for (const engine::GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject()) {
    if (o->GetComponent<engine::ScrollView>() != nullptr) return nullptr;
    const auto* image = o->GetComponent<engine::Image>();
    if ((image != nullptr && image->raycastTarget) ||
        o->GetComponent<engine::Button>() != nullptr ||
        o->GetComponent<engine::Toggle>() != nullptr)
      return o;
  }
  return nullptr;
}

class TextChecker {
 public:
  TextChecker(engine::sdl::TextRenderer& renderer, const engine::LocalLocalization& package,
              std::string language, float textScale)
      : renderer_(renderer),
        package_(&package),
        language_(std::move(language)),
        textScale_(textScale) {}

  // The problems of every shown text under root, each a line naming the screen and the text.
  void Check(const std::string& screen, const engine::GameObject& root) {
    others_.clear();
    for (const auto& object : root.scene().objects()) {
      if (object->isDestroyed() || !object->activeInHierarchy()) continue;
      if (!Under(*object, root) || InScrollView(*object)) continue;
      if (IsPicture(*object) || IsControl(*object))
        others_.push_back({object.get(), engine::ui::RectOf(*object, kScreen)});
    }
    for (const auto& object : root.scene().objects()) {
      if (object->isDestroyed() || !object->activeInHierarchy()) continue;
      if (!Under(*object, root)) continue;
      if (const auto* text = object->GetComponent<engine::Text>(); text && !text->text.empty()) {
        CheckText(screen, *object, *text);
        if (!InScrollView(*object)) CheckClear(screen, *object, *text);
      }
      if (const auto* wrapped = object->GetComponent<front::WrappedText>())
        CheckWrapped(screen, *object, *wrapped);
      if (const auto* image = object->GetComponent<engine::Image>()) {
        const std::string_view caption = engine::SpriteCaption(image->sprite);
        if (!caption.empty()) CheckCaption(screen, *object, std::string(caption));
      }
    }
  }

  // The language table of the runtime the screens are shown in next.
  void SetPackage(const engine::LocalLocalization& package) { package_ = &package; }
  const std::vector<std::string>& problems() const { return problems_; }
  // Each text's words and the size it is drawn at, by screen and path.
  struct Drawn {
    std::string words;
    float pixels = 0.0f;
    glm::vec2 box{0.0f};  // pixels
  };
  const std::map<std::string, Drawn>& drawn() const { return drawn_; }

 private:
  static bool Under(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parentObject())
      if (o == &root) return true;
    return false;
  }

  void Report(const std::string& screen, const engine::GameObject& object,
              const std::string& what) {
    problems_.push_back(fmt::format("{} / {}: {}", screen, PathOf(object), what));
  }

  glm::vec2 Measure(const std::string& line, float size) {
    return renderer_.Measure(line, std::max(6, static_cast<int>(size + 0.5f)));
  }

  float Fitted(const std::string& words, float pixels, glm::vec2 box) {
    const auto measure = [&](const std::string& line, float size) { return Measure(line, size); };
    return engine::sdl::FitText(measure, words, pixels, box).drawnPixels;
  }

  // A picture shows something of its own (a coin, an icon), not a plain or rounded backing.
  static bool IsPicture(const engine::GameObject& object) {
    const auto* image = object.GetComponent<engine::Image>();
    return image != nullptr && image->colour.a > 0.0f && !image->sprite.empty() &&
           image->sprite != "round" && image->sprite != "circle";
  }
  static bool IsControl(const engine::GameObject& object) {
    return object.GetComponent<engine::Button>() != nullptr ||
           object.GetComponent<engine::Toggle>() != nullptr;
  }

  // Where the text's words are drawn, as the window draws them: its lines fitted to the box,
  // each a line of the drawn size high, placed on the box's width as aligned (mirrored in a
  // right-to-left interface) and about its middle.
  engine::UiRect InkOf(const engine::GameObject& object, const engine::Text& text) {
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    const float pixels = text.fontSize * engine::ui::CanvasScale(kScreen) * textScale_;
    const auto measure = [&](const std::string& line, float size) { return Measure(line, size); };
    const engine::sdl::FittedText fitted =
        engine::sdl::FitText(measure, text.text, pixels, rect.size());
    float widest = 0.0f;
    for (const std::string& line : fitted.lines)
      widest = std::max(widest, Measure(line, fitted.renderPixels).x * fitted.scale);
    engine::TextAlign align = text.align;
    if (engine::ui::Mirrored(object) && align != engine::TextAlign::kCentre)
      align =
          align == engine::TextAlign::kLeft ? engine::TextAlign::kRight : engine::TextAlign::kLeft;
    const float margin = (rect.size().x - engine::sdl::TextRoom(rect.size().x)) * 0.5f;
    const glm::vec2 centre = (rect.min + rect.max) * 0.5f;
    float left = centre.x - widest / 2;
    if (align == engine::TextAlign::kLeft) left = rect.min.x + margin;
    if (align == engine::TextAlign::kRight) left = rect.max.x - margin - widest;
    const float lines = static_cast<float>(std::max<std::size_t>(1, fitted.lines.size()));
    const float half = fitted.lineStep * (lines - 1.0f) / 2 + fitted.drawnPixels / 2;
    engine::UiRect ink{{left, centre.y - half}, {left + widest, centre.y + half}};
    if (fitted.lines.empty() || !NearOthers(ink, fitted.drawnPixels)) return ink;
    // Near a picture or a control: what the letters reach above and below the size (the
    // marks over capitals, the tails under the line) as the window draws them, each line's
    // picture centred on its place.
    const float firstCentre = centre.y + fitted.lineStep * (lines - 1.0f) / 2;
    const float lastCentre = centre.y - fitted.lineStep * (lines - 1.0f) / 2;
    const auto [top, ignored] = InkRows(fitted.lines.front(), fitted.renderPixels);
    const auto [ignoredToo, bottom] = InkRows(fitted.lines.back(), fitted.renderPixels);
    ink.max.y = std::max(ink.max.y, firstCentre + top * fitted.scale);
    ink.min.y = std::min(ink.min.y, lastCentre + bottom * fitted.scale);
    return ink;
  }

  // Whether a box grown by half the size above and below comes near another picture or
  // control of the screen (the letters cannot reach further than that).
  bool NearOthers(const engine::UiRect& ink, float pixels) const {
    return std::any_of(others_.begin(), others_.end(), [&](const auto& other) {
      const engine::UiRect& rect = other.second;
      return ink.min.x < rect.max.x && rect.min.x < ink.max.x &&
             ink.min.y - pixels / 2 < rect.max.y && rect.min.y < ink.max.y + pixels / 2;
    });
  }

  // How far the inked rows of a line's picture reach above and below the picture's middle
  // (pixels, up positive): the picture is drawn centred on the line's place.
  std::pair<float, float> InkRows(const std::string& line, float pixels) {
    const int size = std::max(6, static_cast<int>(pixels + 0.5f));
    // The screens of the states show the same lines again and again: each is drawn once.
    const auto known = inkRows_.find({line, size});
    if (known != inkRows_.end()) return known->second;
    const engine::sdl::TextImage image = renderer_.Render(line, size);
    int first = image.height, last = -1;
    for (int row = 0; row < image.height; ++row) {
      for (int x = 0; x < image.width; ++x) {
        if (image.rgba[(static_cast<std::size_t>(row) * image.width + x) * 4 + 3] < 96) continue;
        first = std::min(first, row);
        last = row;
        break;
      }
    }
    const float middle = static_cast<float>(image.height) / 2;
    const std::pair<float, float> rows =
        last < 0
            ? std::pair{0.0f, 0.0f}
            : std::pair{middle - static_cast<float>(first), middle - static_cast<float>(last + 1)};
    inkRows_[{line, size}] = rows;
    return rows;
  }

  // A text's words stay clear of the pictures and the other controls of its screen: none runs
  // under a coin beside it, none touches a button it is not on.
  void CheckClear(const std::string& screen, const engine::GameObject& object,
                  const engine::Text& text) {
    const engine::UiRect ink = InkOf(object, text);
    const engine::GameObject* own = ControlOf(object);
    for (const auto& [other, rect] : others_) {
      if (other == own || Under(object, *other)) continue;
      const bool overlap = ink.min.x < rect.max.x - kSlack && rect.min.x + kSlack < ink.max.x &&
                           ink.min.y < rect.max.y - kSlack && rect.min.y + kSlack < ink.max.y;
      if (overlap)
        Report(screen, object,
               fmt::format("'{}' runs into {} ({:.0f}x{:.0f} px drawn, {:.1f} px over it)",
                           text.text, other->name(), ink.size().x, ink.size().y,
                           std::min({ink.max.x - rect.min.x, rect.max.x - ink.min.x,
                                     ink.max.y - rect.min.y, rect.max.y - ink.min.y})));
    }
  }

  void CheckSize(const std::string& screen, const engine::GameObject& object,
                 const std::string& words, float pixels, glm::vec2 box) {
    const float drawn = Fitted(words, pixels, box);
    std::string key = screen + " / " + PathOf(object);
    for (int n = 2; drawn_.count(key) != 0; ++n)
      key = fmt::format("{} / {} ({})", screen, PathOf(object), n);
    drawn_[key] = {words, drawn, box};
    if (drawn < kSmallest) {
      Report(screen, object,
             fmt::format("'{}' is drawn at {:.1f} px (asked {:.1f} px in a {:.0f}x{:.0f} box)",
                         words, drawn, pixels, box.x, box.y));
    }
  }

  void CheckWords(const std::string& screen, const engine::GameObject& object,
                  const engine::Text& text) {
    if (!engine::HasLetters(text.text) || text.asIs) return;
    if (text.phrase.empty() || text.text != text.phraseText) {
      Report(screen, object, fmt::format("'{}' is not set from the language table", text.text));
    } else if (!package_->HasPhrase(language_, text.phrase)) {
      Report(screen, object, fmt::format("no {} for '{}'", language_, text.phrase));
    }
  }

  // Wrapped lines show pieces of a source text: that one must be from the table, and all of
  // it must be shown.
  void CheckWrapped(const std::string& screen, const engine::GameObject& object,
                    const front::WrappedText& wrapped) {
    if (wrapped.source == nullptr || wrapped.source->text.empty()) return;
    CheckWords(screen, object, *wrapped.source);
    if (wrapped.cut())
      Report(screen, object, fmt::format("'{}' is cut short", wrapped.source->text));
  }

  void CheckText(const std::string& screen, const engine::GameObject& object,
                 const engine::Text& text) {
    CheckWords(screen, object, text);
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    const float pixels = text.fontSize * engine::ui::CanvasScale(kScreen) * textScale_;
    CheckSize(screen, object, text.text, pixels, rect.size());
    // A list scrolls up and down: what it holds may stand below or above the screen, but not
    // beside it.
    const engine::UiRect across{{0.0f, -1e9f}, {kScreen.x, 1e9f}};
    if (!Inside(rect, InScrollView(object) ? across : engine::UiRect{{0.0f, 0.0f}, kScreen}))
      Report(screen, object, fmt::format("'{}' leaves the screen", text.text));
    if (const engine::GameObject* control = ControlOf(object)) {
      if (!Inside(rect, engine::ui::RectOf(*control, kScreen)))
        Report(screen, object, fmt::format("'{}' leaves {}", text.text, control->name()));
    }
  }

  void CheckCaption(const std::string& screen, const engine::GameObject& object,
                    const std::string& key) {
    if (!package_->HasPhrase(language_, key))
      Report(screen, object, fmt::format("no {} for '{}'", language_, key));
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    CheckSize(screen, object, engine::Words(key), rect.size().y * 0.28f * textScale_, rect.size());
  }

  engine::sdl::TextRenderer& renderer_;
  const engine::LocalLocalization* package_;
  std::string language_;
  float textScale_;
  std::vector<std::string> problems_;
  std::map<std::string, Drawn> drawn_;
  std::map<std::pair<std::string, int>, std::pair<float, float>> inkRows_;  // by line and size
  // The shown pictures and controls of the screen being checked, outside lists that scroll.
  std::vector<std::pair<const engine::GameObject*, engine::UiRect>> others_;
};

// One text renderer for a whole suite of screen checks (opening the fonts is the slow part),
// and the log's echo held back while the screens are laid out.
template <typename Param>
class WithTextRenderer : public ::testing::TestWithParam<Param> {
 protected:
  static void SetUpTestSuite() { renderer_ = std::make_unique<engine::sdl::TextRenderer>(); }
  static void TearDownTestSuite() { renderer_.reset(); }
  void SetUp() override { engine::Log::SetEchoToStderr(false); }
  void TearDown() override { engine::Log::SetEchoToStderr(true); }

  static inline std::unique_ptr<engine::sdl::TextRenderer> renderer_;
};

using ScreenTextCheck = WithTextRenderer<std::tuple<const char*, float>>;

// Every screen of the states in the language with the player's text size set as the Options
// screen sets it (stored, so that the scenes are laid out for it from the start).
TextChecker CheckScreens(engine::sdl::TextRenderer& renderer, const char* language,
                         float textScale) {
  std::unique_ptr<TextChecker> checker;
  for (const ScreenState& state : ScreenStates()) {
    engine::Runtime runtime(7);
    engine::Prefs().SetInt(keys::kTextScale, static_cast<int>(std::lround(textScale * 100.0f)));
    auto owned = std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang"), language);
    const engine::LocalLocalization& package = *owned;
    runtime.app().services().SetLocalization(std::move(owned));
    renderer.SetLanguage(language);
    if (!checker) checker = std::make_unique<TextChecker>(renderer, package, language, textScale);
    checker->SetPackage(package);
    state.visit(runtime, [&](const std::string& screen, const engine::GameObject& root) {
      checker->Check(state.name + ": " + screen, root);
    });
  }
  return std::move(*checker);
}

std::string Listed(const std::vector<std::string>& problems) {
  std::string list;
  for (const std::string& problem : problems) list += "\n  " + problem;
  return list;
}

TEST_P(ScreenTextCheck, EveryScreenFitsItsTextsInTheLanguage) {
  const auto [language, textScale] = GetParam();
  const TextChecker checker = CheckScreens(*renderer_, language, textScale);
  EXPECT_TRUE(checker.problems().empty())
      << checker.problems().size() << " problems in " << language << " at " << textScale * 100
      << "% text:" << Listed(checker.problems());
}

// Texts that may stay as large as they are at the larger text sizes, and why: at the
// screen's limit, or on a screen not yet laid out for larger text.
struct Held {
  const char* where;  // a part of "state: screen / path"
  const char* why;
  const char* language = nullptr;  // in that language only (nullptr: in every language)
  float textScale = 0.0f;          // at that text size only (0: at both larger sizes)
};
const Held kHeld[] = {
    {"Canvas/timerText", "the countdown's digits already fill the room between her and the foot"},
    {"fillBarImage/BarCompleted",
     "the word in the power bar, a strip of the HUD between the numbers and the captions"},
    {"_MainMenu/ui:title", "the game's name already spans the screen's width at 100%"},
    {"LeftRight/ui:arrow", "two arrow signs drawn as a picture across the whole prompt"},
    {"LanguagePanel/portugeseToggle",
     "two columns of names across the whole width; the tick box takes each row's left"},
    {"gamesServicesScreen:row0:note",
     "the newest run's note at the end of a leaderboard row: eleven rows fill the screen's height "
     "and the rank, date, score and note its width"},
    {"gdpr/ui:card/ui:title",
     "ten characters without a break on one line across the whole width at 125% (it breaks into "
     "two lines only where they read clearly larger, and at 150%)",
     "Japanese", 1.25f},
    {"with 12345 coins / Canvas/_MainMenu/total_Coins_Text_MainMenu",
     "a total of five digits fills the counter's room beside the coin at 100% already"},
    {"with 1234567 coins / Canvas/_MainMenu/total_Coins_Text_MainMenu",
     "a total of seven digits fills the counter's room beside the coin at 100% already"},
    {"StoreScreen with 1234567 coins / Canvas/StoreScreen/ui:coins",
     "the word and a total of seven digits fill the top row beside Back"},
    {"StatsPanel/ui:title",
     "one word of fifteen letters, wider at 150% than the screen: it cannot break into lines",
     "German", 1.5f},
};

// How much larger than at 100% a text must be drawn at a text size: nearly as much as asked
// (a text fitted to its box by whole pixels, or hinted, may come out a little smaller).
float Least(float textScale) { return 1.0f + (textScale - 1.0f) * 0.8f; }

using TextSizeCheck = WithTextRenderer<const char*>;

// At 125% and 150% every text of every screen is drawn larger, by nearly as much as asked:
// its box grows with it, and what no longer fits moves (rows wrap, lists scroll).
TEST_P(TextSizeCheck, EveryTextGrowsWithTheTextSize) {
  const char* language = GetParam();
  const TextChecker normal = CheckScreens(*renderer_, language, 1.0f);
  std::vector<std::string> problems;
  for (const float textScale : {1.25f, 1.5f}) {
    const TextChecker larger = CheckScreens(*renderer_, language, textScale);
    for (const auto& [where, before] : normal.drawn()) {
      const bool held = std::any_of(
          std::begin(kHeld), std::end(kHeld), [&w = where, language, textScale](const Held& h) {
            return w.find(h.where) != std::string::npos &&
                   (h.language == nullptr || std::string_view(h.language) == language) &&
                   (h.textScale == 0.0f || h.textScale == textScale);
          });
      if (held) continue;
      const auto after = larger.drawn().find(where);
      if (after == larger.drawn().end()) {
        problems.push_back(
            fmt::format("{}: '{}' is not shown at {:.0f}%", where, before.words, textScale * 100));
      } else if (after->second.pixels < before.pixels * Least(textScale)) {
        problems.push_back(fmt::format(
            "{}: '{}' is drawn at {:.1f} px at 100%, {:.1f} px at "
            "{:.0f}% (x{:.2f}) in a {:.0f}x{:.0f} box",
            where, after->second.words, before.pixels, after->second.pixels, textScale * 100,
            after->second.pixels / before.pixels, after->second.box.x, after->second.box.y));
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts do not grow in " << language << ":"
                                << Listed(problems);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextSizeCheck, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextCheck,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::ValuesIn(kTextScales)),
                         [](const auto& info) {
                           return fmt::format("{}_{}", std::get<0>(info.param),
                                              static_cast<int>(std::get<1>(info.param) * 100));
                         });

}  // namespace

}  // namespace game::testing
