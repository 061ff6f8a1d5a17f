#include "platform/sdk/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/sdk/services.h"
#include "platform/ui/text.h"
#include "platform/ui/text_runs.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// A folder of phrase tables written by the test.
class LocalLocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    folder_ = fs::temp_directory_path() /
              ("md_lang_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    engine::Log::SetEchoToStderr(true);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
  }
  fs::path folder_;
};

TEST_F(LocalLocalizationTest, TranslatesByEnglishWordingInTheCurrentLanguage) {
  Write("German.json", R"({"phrases": {"Back": "Zurück", "Store": "Shop"}})");
  Write("French.json", R"({"phrases": {"Back": "Retour"}})");
  engine::LocalLocalization package(folder_, "German");
  EXPECT_EQ(package.currentLanguage(), "German");
  EXPECT_EQ(package.Translate("Back"), "Zurück");
  package.SetCurrentLanguage("French");
  EXPECT_EQ(package.Translate("Back"), "Retour");
  EXPECT_EQ(package.Translate("Store"), "Store");  // no French for it: the English wording
}

// A name without a table (another letter case, a language the game does not have) is kept as
// the current language, shows the English wording rather than the phrase key, and is logged
// once however often it is asked for.
TEST_F(LocalLocalizationTest, StartsInEnglishAndShowsEnglishForANameWithoutPhrases) {
  Write("English.json", R"({"phrases": {"Life Time Stats": "Lifetime Stats"}})");
  Write("Arabic.json", R"({"phrases": {"Life Time Stats": "إحصائيات عامة"}})");
  engine::Runtime runtime;
  meadow_test::CapturingSink sink;
  runtime.trace().SetSink(&sink);
  engine::LocalLocalization package(folder_);
  EXPECT_EQ(package.currentLanguage(), "English");
  EXPECT_EQ(package.Translate("Life Time Stats"), "Lifetime Stats");
  for (const char* name : {"arabic", "Klingon"}) {
    package.SetCurrentLanguage(name);  // names are matched exactly
    EXPECT_EQ(package.currentLanguage(), name);
    EXPECT_EQ(package.Translate("Life Time Stats"), "Lifetime Stats") << name;
    EXPECT_EQ(package.Translate("Not a phrase"), "Not a phrase") << name;
  }
  const auto logged = sink.LogTexts();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("'arabic'"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("'Klingon'"), std::string::npos) << logged[1];
  runtime.trace().SetSink(nullptr);
}

// Texts set from phrases: their places filled, put in the new language on a change, left
// alone once something wrote over them; a translation whose places do not fit falls back to
// the English wording.
TEST_F(LocalLocalizationTest, TextsSetFromPhrasesFollowTheLanguageUntilWrittenOver) {
  Write("English.json", R"({"phrases": {"Coins: {}": "Coins: {}", "Home": "Main menu"}})");
  Write("German.json", R"({"phrases": {"Coins: {}": "Münzen: {}", "Home": "Hauptmenü"}})");
  Write("French.json", R"({"phrases": {"Coins: {}": "Pièces : {1}", "Home": "Accueil"}})");
  engine::Runtime runtime;
  auto owned = std::make_unique<engine::LocalLocalization>(folder_, "German");
  engine::LocalLocalization& package = *owned;
  runtime.app().services().SetLocalization(std::move(owned));
  engine::Scene scene("words");
  engine::Text& coins = scene.CreateObject("coins").AddComponent<engine::Text>();
  engine::Text& home = scene.CreateObject("home").AddComponent<engine::Text>();
  engine::Text& name = scene.CreateObject("name").AddComponent<engine::Text>();
  engine::Text& score = scene.CreateObject("score").AddComponent<engine::Text>();
  engine::SetWordsOf(coins, "Coins: {}", 1250);
  engine::SetWords(home, "Home");
  engine::SetAsIs(name, "Deutsch");
  engine::SetWords(score, "Home");
  score.text = "4100";  // the game writes a number over it
  EXPECT_EQ(coins.text, "Münzen: 1250");
  EXPECT_EQ(home.text, "Hauptmenü");

  package.SetCurrentLanguage("French");
  engine::RetranslateTexts(scene);
  EXPECT_EQ(coins.text, "Coins: 1250");  // "{1}" has no value: the English wording
  EXPECT_EQ(home.text, "Accueil");
  EXPECT_EQ(name.text, "Deutsch");
  EXPECT_EQ(score.text, "4100");
  EXPECT_TRUE(score.phrase.empty());
  EXPECT_TRUE(name.asIs);

  package.SetCurrentLanguage("Pseudo");
  engine::RetranslateTexts(scene);
  EXPECT_EQ(home.text, engine::PseudoWords("Main menu"));
  EXPECT_EQ(score.text, "4100");
}

TEST(HasLetters, TellsWordsFromNumbersAndSigns) {
  for (const char* words : {"Go!", "A文", "ок", "نعم", "हाँ", "[Ƀàçķ]", "한"})
    EXPECT_TRUE(engine::HasLetters(words)) << words;
  for (const char* signs : {"", "1250", "12:05", "⬆", "⬅  ➡", "x2", "+ - %"})
    EXPECT_EQ(engine::HasLetters(signs), std::string_view(signs) == "x2") << signs;
}

// A phrase one table lacks shows the English wording, not the key.
TEST_F(LocalLocalizationTest, APhraseATableLacksShowsItsEnglishWording) {
  Write("English.json", R"({"phrases": {"Home": "Main menu", "Back": "Back"}})");
  Write("German.json", R"({"phrases": {"Back": "Zurück"}})");
  engine::LocalLocalization package(folder_, "German");
  EXPECT_EQ(package.Translate("Back"), "Zurück");
  EXPECT_EQ(package.Translate("Home"), "Main menu");
  EXPECT_TRUE(package.HasPhrase("German", "Back"));
  EXPECT_FALSE(package.HasPhrase("German", "Home"));
  EXPECT_FALSE(package.HasPhrase("Klingon", "Back"));
  EXPECT_TRUE(package.HasPhrase("Pseudo", "Home"));  // whatever English has
}

// The pseudo-language: every letter accented, in brackets, words of tildes making it at least
// 40% longer, with the {} places and what is not a letter left as they are.
TEST(PseudoWords, LengthensAccentsAndBracketsKeepingPlaces) {
  struct Case {
    const char* english;
    const char* pseudo;
  };
  const Case cases[] = {
      {"Back", "[Ɓàçķ]"},
      {"OK", "[ÖĶ]"},
      {"Coins: {}", "[Çöîñš: {} ~]"},
      {"{0} of {1} m", "[{0} öƒ {1} ḿ ~~]"},
      {"Take 10 red diamonds in a run", "[Ţàķé 10 ŕéď ďîàḿöñďš îñ à ŕüñ ~~~~~ ~~~]"},
      {"", "[]"},
  };
  for (const Case& c : cases) {
    const std::string pseudo = engine::PseudoWords(c.english);
    EXPECT_EQ(pseudo, c.pseudo) << c.english;
    const std::size_t english = engine::ui::DecodeUtf8(c.english).size();
    EXPECT_GE(engine::ui::DecodeUtf8(pseudo).size() * 5, english * 7) << c.english;
  }
}

TEST_F(LocalLocalizationTest, ABrokenTableTranslatesNothingAndTheOthersStillLoad) {
  Write("German.json", R"({"phrases": {"Back": )");
  Write("French.json", R"({"phrases": {"Back": "Retour"}})");
  engine::LocalLocalization package(folder_, "German");
  EXPECT_EQ(package.Translate("Back"), "Back");
  package.SetCurrentLanguage("French");
  EXPECT_EQ(package.Translate("Back"), "Retour");
}

TEST_F(LocalLocalizationTest, AMissingFolderLeavesEveryPhraseEnglish) {
  engine::LocalLocalization package(folder_ / "none", "Korean");
  EXPECT_EQ(package.Translate("Home"), "Home");
  EXPECT_TRUE(package.languages().empty());
}

// The shipped tables: the eleven languages, each translating every phrase English has and no
// other, the design's twenty among them, none left empty, each with the same {} places as the
// English wording, and every one but English mostly in words of its own.
TEST(LocalizationData, ElevenLanguagesEachTranslateEveryPhrase) {
  const std::set<std::string> twenty = {
      "Game Over",     "High Score",    "Score",       "Distance",        "Coins",
      "Restart",       "Home",          "Store",       "Resume",          "Back",
      "Upgrade",       "Total Coins",   "Total Games", "Total Distance",  "Highest Score",
      "Best Distance", "Highest Coins", "Stats",       "Life Time Stats", "Characters"};
  const std::set<std::string> languages = {"English", "Korean",   "Chinese",   "Arabic",
                                           "German",  "Japanese", "Hindi",     "Russian",
                                           "French",  "Spanish",  "Portuguese"};
  const fs::path folder = engine::FindAsset("lang");
  engine::LocalLocalization package(folder);
  const auto names = package.languages();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), languages);
  const auto read = [&](const std::string& language) {
    std::ifstream in(folder / (language + ".json"));
    const nlohmann::json document = nlohmann::json::parse(in);
    std::map<std::string, std::string> table;
    for (const auto& [key, text] : document.at("phrases").items())
      table[key] = text.get<std::string>();
    return table;
  };
  const auto places = [](const std::string& words) {
    std::size_t n = 0;
    for (std::size_t at = words.find("{}"); at != std::string::npos; at = words.find("{}", at + 2))
      ++n;
    return n;
  };
  const auto english = read("English");
  for (const std::string& phrase : twenty) EXPECT_TRUE(english.count(phrase)) << phrase;
  for (const std::string& language : languages) {
    const auto table = read(language);
    std::set<std::string> keys, englishKeys;
    for (const auto& [key, text] : table) keys.insert(key);
    for (const auto& [key, text] : english) englishKeys.insert(key);
    EXPECT_EQ(keys, englishKeys) << language;
    int own = 0;
    for (const auto& [key, text] : table) {
      EXPECT_FALSE(text.empty()) << language << ": " << key;
      EXPECT_EQ(places(text), places(key)) << language << ": " << key << " -> " << text;
      own += english.count(key) && english.at(key) != text ? 1 : 0;
    }
    // A few words are the same in some languages ("Score", "Distance", "OK" in French).
    if (language != "English") {
      EXPECT_GE(own * 10, static_cast<int>(table.size()) * 8) << language;
    }
  }
}

}  // namespace
