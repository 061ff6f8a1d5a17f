#include "frontend/localization_script.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "scenes/front_layout.h"
#include "support/launch_fixture.h"

namespace game::testing {

namespace {

class LocalizationScriptTest : public LaunchTest {
 protected:
  LocalizationScript& script() {
    return *runtime_->scene()->FindObjectOfType<LocalizationScript>(true);
  }
  // The languages whose toggles are on.
  std::vector<std::string> TogglesOn() {
    std::vector<std::string> on;
    const auto toggles = script().toggles();
    for (std::size_t i = 0; i < toggles.size(); ++i)
      if (toggles[i]->isOn) on.emplace_back(LocalizationScript::kLanguages[i]);
    return on;
  }
  std::string Label(std::string_view field) { return (*script().LabelField(field))->text; }
  static auto Stored(const std::string& language) {
    return [language](engine::SettingsStore& prefs) { prefs.SetString("CurrentLang", language); };
  }
};

TEST_F(LocalizationScriptTest, FirstStartStoresTheStartingLanguageAndTurnsItsToggleOn) {
  Launch({}, "Spanish");
  EXPECT_EQ(runtime_->prefs().GetString("CurrentLang"), "Spanish");
  EXPECT_EQ(sink_.Count("store", "key", "CurrentLang"), 1);
  EXPECT_EQ(TogglesOn(), std::vector<std::string>{"Spanish"});
  EXPECT_EQ(Label("_GameoverText"), "Fin del juego");
}

TEST_F(LocalizationScriptTest, AStoredLanguageOpensWithItsLabelsAndOnlyItsToggle) {
  Launch(Stored("German"), "French");  // the stored choice wins over the starting language
  EXPECT_EQ(package().currentLanguage(), "German");
  EXPECT_EQ(TogglesOn(), std::vector<std::string>{"German"});
  EXPECT_EQ(Label("_GameoverText"), "Spiel vorbei");
  EXPECT_EQ(Label("_ResumeButtonText_PauseMenu"), "Weiter");
  EXPECT_EQ(Label("_PauseButtonText_PauseMenu"), "Weiter");
  EXPECT_EQ(Label("BestStats"), "Beste Strecke");
  EXPECT_EQ(Label("_BestDistanceCovered"), "Beste Strecke");
  EXPECT_EQ(sink_.Count("store", "key", "CurrentLang"), 1);  // the installation's, not again
}

TEST_F(LocalizationScriptTest, ANameOutsideTheElevenOrInOtherLetterCaseTurnsNoToggleOn) {
  for (const char* name : {"german", "GERMAN", "Klingon", "German "}) {
    Launch(Stored(name));
    EXPECT_TRUE(TogglesOn().empty()) << name;
    EXPECT_EQ(package().currentLanguage(), name);
    EXPECT_EQ(Label("_GameoverText"), "Game Over") << name;  // English, not the phrase key
    EXPECT_EQ(Label("LifetimeStats"), "Lifetime Stats") << name;
    EXPECT_EQ(runtime_->prefs().GetString("CurrentLang"), name);  // the stored value is kept
    int logged = 0;
    for (const std::string& text : sink_.LogTexts())
      logged += text.find(fmt::format("'{}'", name)) != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1) << name;
  }
}

TEST_F(LocalizationScriptTest, AChoiceIsStoredAtOnceAndTheNextLaunchOpensInIt) {
  engine::GameObject* row = Object("japaneseToggle");
  row->parentObject()->SetActive(true);
  ASSERT_TRUE(engine::Invoke(row->GetComponent<engine::Button>()->onClick));
  // Written in the same frame, before anything else runs.
  EXPECT_EQ(runtime_->prefs().GetString("CurrentLang"), "Japanese");
  EXPECT_EQ(TogglesOn(), std::vector<std::string>{"Japanese"});
  EXPECT_EQ(Label("CharactersText"), "キャラクター");
  Launch(Stored(runtime_->prefs().GetString("CurrentLang")));
  EXPECT_EQ(TogglesOn(), std::vector<std::string>{"Japanese"});
  EXPECT_EQ(Label("_HomeButtonText_GameOver"), "ホーム");
}

TEST_F(LocalizationScriptTest, TogglesSwitchedFromCodeNeverChangeTheLanguage) {
  script().germanToggle->isOn = true;
  script().englishToggle->isOn = false;
  Frames(3);
  script().CheckToggleOn();
  Frames(3);
  EXPECT_EQ(package().currentLanguage(), "English");
  EXPECT_EQ(runtime_->prefs().GetString("CurrentLang"), "English");
  EXPECT_EQ(sink_.Count("store", "key", "CurrentLang"), 1);  // the first start's only
  EXPECT_EQ(TogglesOn(), std::vector<std::string>{"English"});
}

// Every label is set, on hidden panels too; every other text set from a phrase follows the
// language, and one the game wrote over keeps what it shows.
TEST_F(LocalizationScriptTest, EveryLabelOfTheTableIsSetAndEveryOtherPhraseFollows) {
  script().OnValueChanged("Russian");
  for (const LocalizationScript::Label& label : script().labels()) {
    ASSERT_NE(label.text, nullptr) << label.field;
    EXPECT_EQ(label.text->text, package().Translate(label.phrase)) << label.field;
    EXPECT_NE(label.text->text, label.phrase) << label.field;
  }
  engine::GameObject* saveMe = Object("_SaveMePanel");
  engine::Text& title = *engine::FindByPath(*saveMe, "ui:title")->GetComponent<engine::Text>();
  EXPECT_EQ(title.text, "Спасти?");
  title.text = "7";  // written over by the game
  script().OnValueChanged("French");
  EXPECT_EQ(title.text, "7");
  EXPECT_EQ((*script().LabelField("_GameoverText"))->text, "Partie terminée");
  engine::GameObject* play = Object("ui:Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetComponent<engine::Text>()->text, "Jouer");
}

// The boot scene comes before the game scene's LocalizationScript, and speaks the stored
// language all the same; a name without phrases shows English there too.
TEST_F(LocalizationScriptTest, TheBootScreensSpeakTheStoredLanguage) {
  const std::pair<const char*, const char*> cases[] = {{"German", "Wird geladen ..."},
                                                       {"Klingon", "Loading..."}};
  for (const auto& [stored, loading] : cases) {
    Launch(Stored(stored), "French");
    runtime_->LoadScene(BuildBootScene());
    Frames(1);
    EXPECT_EQ(package().currentLanguage(), stored);
    engine::GameObject* text = Object("ui:loading");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, loading) << stored;
  }
}

// Arabic reads right to left: captions go right of their numbers, the store's Back goes to
// the right; the HUD keeps its places. Another language puts them back.
TEST_F(LocalizationScriptTest, ArabicMirrorsTheScreensAndTheHudKeepsItsPlaces) {
  constexpr glm::vec2 kPhone{360.0f, 640.0f};
  const auto middle = [&](engine::GameObject* object) {
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return 0.0f;
    const engine::UiRect rect = engine::ui::RectOf(*object, kPhone);
    return (rect.min.x + rect.max.x) / 2;
  };
  const auto caption = [&] {
    return middle(engine::FindByPath(*Object("TotalDistanceCovered"), "ui:caption"));
  };
  const float hud = middle(Object("ScoreTextHud"));
  EXPECT_LT(caption(), middle(Object("TotalDistanceCovered")));
  EXPECT_LT(middle(Object("StoreBack")), kPhone.x / 2);
  Launch(Stored("Arabic"));
  EXPECT_GT(caption(), middle(Object("TotalDistanceCovered")));
  EXPECT_GT(middle(Object("StoreBack")), kPhone.x / 2);
  EXPECT_FLOAT_EQ(middle(Object("ScoreTextHud")), hud);
  script().OnValueChanged("German");
  EXPECT_LT(caption(), middle(Object("TotalDistanceCovered")));
}

TEST_F(LocalizationScriptTest, TheSnapshotNamesTheCurrentLanguage) {
  Launch(Stored("Hindi"));
  engine::Json snapshot;
  WriteGameSnapshot(snapshot);
  EXPECT_EQ(snapshot["language"], "Hindi");
}

}  // namespace

}  // namespace game::testing
