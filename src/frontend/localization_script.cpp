/*
 * Puts the interface into the chosen language and keeps that choice in the settings store. The
 * localization package's current language is the state the rest reads: the first frame restores or
 * records it, OnValueChanged replaces it, and only then do ChangeWords and CheckToggleOn bring
 * texts, layout direction and toggles into line. One constant table ties the label fields to their
 * English phrases, and it serves the rewording, the lookup by name and the listing alike.
 */
#include "frontend/localization_script.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/sdk/services.h"

namespace game {

namespace {

// Label fields and their phrases, as the scene names them.
struct LabelRow {
  const char* field;
  // A pointer to member, so the table can be constant and shared: it names a field of the class,
  // and this->*member finds the text in a given object.
  engine::Text* LocalizationScript::*member;
  const char* phrase;
};

using L = LocalizationScript;
// Must keep exactly as many rows as the array labels() returns, 30: that loop indexes this table
// by the array's size, so a row more would be left out and a row fewer would be read past the end.
constexpr LabelRow kLabels[] = {
    {"_GameoverText", &L::_GameoverText, "Game Over"},
    {"_HighScoreText_GameOver", &L::_HighScoreText_GameOver, "High Score"},
    {"_Score_Text_GameOver", &L::_Score_Text_GameOver, "Score"},
    {"_Distance_Text_GameOver", &L::_Distance_Text_GameOver, "Distance"},
    {"_Coin_Text_Gameover", &L::_Coin_Text_Gameover, "Coins"},
    {"_ReplayButtonText_GameOver", &L::_ReplayButtonText_GameOver, "Restart"},
    {"_HomeButtonText_GameOver", &L::_HomeButtonText_GameOver, "Home"},
    {"_StoreButtonText_Gameover", &L::_StoreButtonText_Gameover, "Store"},
    {"_PauseButtonText_PauseMenu", &L::_PauseButtonText_PauseMenu, "Resume"},
    {"_ResumeButtonText_PauseMenu", &L::_ResumeButtonText_PauseMenu, "Resume"},
    {"_RestartButtonText_PauseMenu", &L::_RestartButtonText_PauseMenu, "Restart"},
    {"_HomeButtonText_PauseMenu", &L::_HomeButtonText_PauseMenu, "Home"},
    {"_BackButton_LangMenu", &L::_BackButton_LangMenu, "Back"},
    {"_backText_US", &L::_backText_US, "Back"},
    {"_UpgrdeText", &L::_UpgrdeText, "Upgrade"},
    {"_StoreBack_button", &L::_StoreBack_button, "Back"},
    {"_Store_TextButton", &L::_Store_TextButton, "Store"},
    {"_HUD_Score", &L::_HUD_Score, "Score"},
    {"_HUD_Distance", &L::_HUD_Distance, "Distance"},
    {"_Total_Coins", &L::_Total_Coins, "Total Coins"},
    {"_Total_Games_Played", &L::_Total_Games_Played, "Total Games"},
    {"_Total_Distance_Covered", &L::_Total_Distance_Covered, "Total Distance"},
    {"_HIghestScore", &L::_HIghestScore, "Highest Score"},
    {"_BestDistanceCovered", &L::_BestDistanceCovered, "Best Distance"},
    {"_HighestCoins", &L::_HighestCoins, "Highest Coins"},
    {"_StatsBack", &L::_StatsBack, "Back"},
    {"StatsText", &L::StatsText, "Stats"},
    {"LifetimeStats", &L::LifetimeStats, "Life Time Stats"},
    {"BestStats", &L::BestStats, "Best Distance"},
    {"CharactersText", &L::CharactersText, "Characters"},
};

}  // namespace

const engine::OperationTable& LocalizationScript::operations() const {
  static const auto table = engine::OperationTable::Of<L>(
      "LocalizationScript", {{"OnValueChanged", &L::OnValueChanged},
                             {"ChangeWords", &L::ChangeWords},
                             {"CheckToggleOn", &L::CheckToggleOn},
                             {"DisableAllToggles", &L::DisableAllToggles}});
  return table;
}

// The order has to match kLanguages, because CheckToggleOn pairs the two by index: 3 is both
// "Arabic" and arabicToggle.
std::array<engine::Toggle*, 11> LocalizationScript::toggles() const {
  return {englishToggle, koreanToggle,   chineseToggle,  arabicToggle,
          germanToggle,  japaneseToggle, hindiToggle,    russianToggle,
          frenchToggle,  spanishToggle,  portugeseToggle};
}

std::array<LocalizationScript::Label, 30> LocalizationScript::labels() const {
  std::array<Label, 30> rows;
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = {kLabels[i].field, kLabels[i].phrase, this->*kLabels[i].member};
  return rows;
}

// Hands out the address of the field, not the text in it, so the caller can assign a field that is
// still null. The name must match exactly, capitals included: "_Coin_Text_Gameover" is found,
// "_Coin_Text_GameOver" is not.
engine::Text** LocalizationScript::LabelField(std::string_view name) {
  for (const LabelRow& row : kLabels)
    if (name == row.field) return &(this->*row.member);
  return nullptr;
}

void LocalizationScript::ApplyStored() {
  // Without a stored choice the package keeps the language it has, and nothing is recorded here;
  // OnFirstFrame does that.
  if (engine::Prefs().HasKey(kCurrentLang))
    engine::LocalizationPackage().SetCurrentLanguage(engine::Prefs().GetString(kCurrentLang));
}

bool LocalizationScript::RightToLeft(std::string_view language) { return language == "Arabic"; }

void LocalizationScript::ApplyDirection(engine::Scene& scene) {
  engine::GameObject* canvas = scene.Find("Canvas");
  if (canvas == nullptr || !engine::Runtime::Exists()) return;
  // An existing component is reused, so repeated language changes do not pile up further ones on
  // the canvas.
  auto* direction = canvas->GetComponent<engine::InterfaceDirection>();
  if (direction == nullptr) direction = &canvas->AddComponent<engine::InterfaceDirection>();
  // Assigned for both directions, so going from Arabic to English sets it back to false.
  direction->rightToLeft = RightToLeft(engine::LocalizationPackage().currentLanguage());
}

void LocalizationScript::OnFirstFrame() {
  engine::Localization& package = engine::LocalizationPackage();
  engine::SettingsStore& prefs = engine::Prefs();
  if (prefs.HasKey(currentLang)) {
    package.SetCurrentLanguage(prefs.GetString(currentLang));
  } else {
    // On a first start the package's own language is stored, and later starts restore that one.
    prefs.SetString(currentLang, package.currentLanguage());
  }
  // Both calls read the package's current language, so they have to follow the branch above.
  ChangeWords();
  CheckToggleOn();
}

// The package is set before ChangeWords, which would otherwise show the previous language again.
// The name is stored as given, without a check against kLanguages, and the toggles are not touched
// here.
void LocalizationScript::OnValueChanged(std::string lang) {
  engine::LocalizationPackage().SetCurrentLanguage(lang);
  engine::Prefs().SetString(currentLang, lang);
  ChangeWords();
}

// Every label, hidden panels' too; a label the scene did not set is skipped with a warning.
// Every other text of the scene set from a phrase follows the language too.
void LocalizationScript::ChangeWords() {
  engine::RetranslateTexts(gameObject().scene());
  ApplyDirection(gameObject().scene());
  for (const LabelRow& row : kLabels) {
    engine::Text* label = this->*row.member;
    if (label == nullptr) {
      engine::Log::Warning(fmt::format("LocalizationScript: no label {}", row.field));
      continue;
    }
    engine::SetWords(*label, row.phrase);
  }
}

// Switches off the toggles first, so the previous language's does not stay on beside the new one.
// A current language missing from kLanguages leaves them off.
void LocalizationScript::CheckToggleOn() {
  DisableAllToggles();
  const std::string current = engine::LocalizationPackage().currentLanguage();
  const auto all = toggles();
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (current == kLanguages[i] && all[i] != nullptr) all[i]->isOn = true;
  }
}

void LocalizationScript::DisableAllToggles() {
  for (engine::Toggle* toggle : toggles())
    if (toggle != nullptr) toggle->isOn = false;
}

}  // namespace game
