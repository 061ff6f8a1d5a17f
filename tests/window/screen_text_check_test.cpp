// Every screen of the interface on a small phone (360x640), in every language and in the
// pseudo-language: no text leaves its control or the screen, none is drawn under 14 px, and
// every text in words shows a phrase that the language's own table translates. Texts are
// measured with the window's own fonts and shaping, fitted as the window fits them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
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
// toggle, a backing that catches them); a picture that lets touches pass is not one.
const engine::GameObject* ControlOf(const engine::GameObject& object) {
  for (const engine::GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject()) {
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
        package_(package),
        language_(std::move(language)),
        textScale_(textScale) {}

  // The problems of every shown text under root, each a line naming the screen and the text.
  void Check(const std::string& screen, const engine::GameObject& root) {
    for (const auto& object : root.scene().objects()) {
      if (object->isDestroyed() || !object->activeInHierarchy()) continue;
      if (!Under(*object, root)) continue;
      if (const auto* text = object->GetComponent<engine::Text>(); text && !text->text.empty())
        CheckText(screen, *object, *text);
      if (const auto* wrapped = object->GetComponent<front::WrappedText>())
        CheckWrapped(screen, *object, *wrapped);
      if (const auto* image = object->GetComponent<engine::Image>()) {
        const std::string_view caption = engine::SpriteCaption(image->sprite);
        if (!caption.empty()) CheckCaption(screen, *object, std::string(caption));
      }
    }
  }

  const std::vector<std::string>& problems() const { return problems_; }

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

  float Fitted(const std::string& words, float pixels, glm::vec2 box) {
    const auto measure = [&](const std::string& line, float size) {
      return renderer_.Measure(line, std::max(6, static_cast<int>(size + 0.5f)));
    };
    return engine::sdl::FitText(measure, words, pixels, box).drawnPixels;
  }

  void CheckSize(const std::string& screen, const engine::GameObject& object,
                 const std::string& words, float pixels, glm::vec2 box) {
    const float drawn = Fitted(words, pixels, box);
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
    } else if (!package_.HasPhrase(language_, text.phrase)) {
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
    if (!InScrollView(object) && !Inside(rect, {{0.0f, 0.0f}, kScreen}))
      Report(screen, object, fmt::format("'{}' leaves the screen", text.text));
    if (const engine::GameObject* control = ControlOf(object)) {
      if (!Inside(rect, engine::ui::RectOf(*control, kScreen)))
        Report(screen, object, fmt::format("'{}' leaves {}", text.text, control->name()));
    }
  }

  void CheckCaption(const std::string& screen, const engine::GameObject& object,
                    const std::string& key) {
    if (!package_.HasPhrase(language_, key))
      Report(screen, object, fmt::format("no {} for '{}'", language_, key));
    const engine::UiRect rect = engine::ui::RectOf(object, kScreen);
    CheckSize(screen, object, engine::Words(key), rect.size().y * 0.28f * textScale_, rect.size());
  }

  engine::sdl::TextRenderer& renderer_;
  const engine::LocalLocalization& package_;
  std::string language_;
  float textScale_;
  std::vector<std::string> problems_;
};

class ScreenTextCheck : public ::testing::TestWithParam<std::tuple<const char*, float>> {
 protected:
  static void SetUpTestSuite() { renderer_ = std::make_unique<engine::sdl::TextRenderer>(); }
  static void TearDownTestSuite() { renderer_.reset(); }
  void SetUp() override { engine::Log::SetEchoToStderr(false); }
  void TearDown() override { engine::Log::SetEchoToStderr(true); }

  static std::unique_ptr<engine::sdl::TextRenderer> renderer_;
};

std::unique_ptr<engine::sdl::TextRenderer> ScreenTextCheck::renderer_;

TEST_P(ScreenTextCheck, EveryScreenFitsItsTextsInTheLanguage) {
  const auto [language, textScale] = GetParam();
  std::vector<std::string> problems;
  for (const ScreenState& state : ScreenStates()) {
    engine::Runtime runtime(7);
    auto owned = std::make_unique<engine::LocalLocalization>(engine::FindAsset("lang"), language);
    const engine::LocalLocalization& package = *owned;
    runtime.app().services().SetLocalization(std::move(owned));
    renderer_->SetLanguage(language);
    TextChecker checker(*renderer_, package, language, textScale);
    state.visit(runtime, [&](const std::string& screen, const engine::GameObject& root) {
      checker.Check(screen, root);
    });
    problems.insert(problems.end(), checker.problems().begin(), checker.problems().end());
  }
  std::string list;
  for (const std::string& problem : problems) list += "\n  " + problem;
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems in " << language << " at "
                                << textScale * 100 << "% text:" << list;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextCheck,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::ValuesIn(kTextScales)),
                         [](const auto& info) {
                           return fmt::format("{}_{}", std::get<0>(info.param),
                                              static_cast<int>(std::get<1>(info.param) * 100));
                         });

}  // namespace

}  // namespace game::testing
