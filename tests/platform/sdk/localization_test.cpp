#include "platform/sdk/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/app/application.h"
#include "platform/core/log.h"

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

TEST_F(LocalLocalizationTest, StartsInEnglishAndTakesAnyNameWithoutPhrases) {
  Write("English.json", R"({"phrases": {"Life Time Stats": "Lifetime Stats"}})");
  engine::LocalLocalization package(folder_);
  EXPECT_EQ(package.currentLanguage(), "English");
  EXPECT_EQ(package.Translate("Life Time Stats"), "Lifetime Stats");
  package.SetCurrentLanguage("english");  // names are matched exactly
  EXPECT_EQ(package.currentLanguage(), "english");
  EXPECT_EQ(package.Translate("Life Time Stats"), "Life Time Stats");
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

// The shipped tables: the eleven languages, each with every phrase the interface asks for,
// none left empty, and every one but English in words of its own.
TEST(LocalizationData, ElevenLanguagesEachTranslateTheTwentyPhrases) {
  const std::set<std::string> phrases = {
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
  for (const std::string& language : languages) {
    std::ifstream in(folder / (language + ".json"));
    const nlohmann::json table = nlohmann::json::parse(in).at("phrases");
    std::set<std::string> keys;
    for (const auto& [english, text] : table.items()) keys.insert(english);
    EXPECT_EQ(keys, phrases) << language;
    package.SetCurrentLanguage(language);
    int own = 0;
    for (const std::string& phrase : phrases) {
      EXPECT_FALSE(package.Translate(phrase).empty()) << language << ": " << phrase;
      own += package.Translate(phrase) != phrase ? 1 : 0;
    }
    // A few words are the same in some languages ("Score", "Distance" in French).
    if (language != "English") {
      EXPECT_GE(own, 17) << language;
    }
  }
}

}  // namespace
