#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// The interface's language: restored (or recorded) on the first frame, chosen on the language
// panel, stored under currentLang at once. The thirty labels below are set from the package's
// translations at start and on every choice, and so is every other text of the scene that
// shows a phrase (engine::SetWords).
class LocalizationScript : public engine::Behaviour {
 public:
  // The eleven languages, in the order of the toggles below.
  static constexpr std::array<const char*, 11> kLanguages = {
      "English", "Korean",  "Chinese", "Arabic",  "German",    "Japanese",
      "Hindi",   "Russian", "French",  "Spanish", "Portuguese"};

  engine::Toggle* englishToggle = nullptr;
  engine::Toggle* koreanToggle = nullptr;
  engine::Toggle* chineseToggle = nullptr;
  engine::Toggle* arabicToggle = nullptr;
  engine::Toggle* germanToggle = nullptr;
  engine::Toggle* japaneseToggle = nullptr;
  engine::Toggle* hindiToggle = nullptr;
  engine::Toggle* russianToggle = nullptr;
  engine::Toggle* frenchToggle = nullptr;
  engine::Toggle* spanishToggle = nullptr;
  engine::Toggle* portugeseToggle = nullptr;

  engine::Text* _GameoverText = nullptr;
  engine::Text* _HighScoreText_GameOver = nullptr;
  engine::Text* _Score_Text_GameOver = nullptr;
  engine::Text* _Distance_Text_GameOver = nullptr;
  engine::Text* _Coin_Text_Gameover = nullptr;
  engine::Text* _ReplayButtonText_GameOver = nullptr;
  engine::Text* _HomeButtonText_GameOver = nullptr;
  engine::Text* _StoreButtonText_Gameover = nullptr;
  engine::Text* _PauseButtonText_PauseMenu = nullptr;
  engine::Text* _ResumeButtonText_PauseMenu = nullptr;
  engine::Text* _RestartButtonText_PauseMenu = nullptr;
  engine::Text* _HomeButtonText_PauseMenu = nullptr;
  engine::Text* _BackButton_LangMenu = nullptr;
  engine::Text* _backText_US = nullptr;
  engine::Text* _UpgrdeText = nullptr;
  engine::Text* _StoreBack_button = nullptr;
  engine::Text* _Store_TextButton = nullptr;
  engine::Text* _HUD_Score = nullptr;
  engine::Text* _HUD_Distance = nullptr;
  engine::Text* _Total_Coins = nullptr;
  engine::Text* _Total_Games_Played = nullptr;
  engine::Text* _Total_Distance_Covered = nullptr;
  engine::Text* _HIghestScore = nullptr;
  engine::Text* _BestDistanceCovered = nullptr;
  engine::Text* _HighestCoins = nullptr;
  engine::Text* _StatsBack = nullptr;
  engine::Text* StatsText = nullptr;
  engine::Text* LifetimeStats = nullptr;
  engine::Text* BestStats = nullptr;
  engine::Text* CharactersText = nullptr;

  static constexpr const char* kCurrentLang = "CurrentLang";
  std::string currentLang = kCurrentLang;  // the settings key of the chosen language

  const engine::OperationTable& operations() const override;

  // The language stored under the default key, if any, made the package's current one: for
  // the screens before the game scene (the boot scene's), which have no LocalizationScript.
  static void ApplyStored();
  // Whether the language reads right to left (Arabic).
  static bool RightToLeft(std::string_view language);
  // The scene's interface laid out in the reading direction of the current language.
  static void ApplyDirection(engine::Scene& scene);

  // A language toggle switched on by the player, with its language's name.
  void OnValueChanged(std::string lang);
  void ChangeWords();
  void CheckToggleOn();
  void DisableAllToggles();

  // The toggle of each language, in kLanguages order.
  std::array<engine::Toggle*, 11> toggles() const;
  // A label field: its name, the phrase it shows and the text it is set to (null until set).
  struct Label {
    const char* field;
    const char* phrase;
    engine::Text* text;
  };
  std::array<Label, 30> labels() const;
  // The label field of that name, for the scene to set; null for an unknown name.
  engine::Text** LabelField(std::string_view name);

 protected:
  void OnFirstFrame() override;
};

}  // namespace game
