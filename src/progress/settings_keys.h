#pragma once

#include <array>
#include <string_view>

namespace game {

// Every key the game reads or writes in the settings store: the one source of key names.
// Names are the key's own text (" SMT" keeps its leading blank: kSMT). A boolean key is the
// logical key of a boolean entry, an array key that of a boolean-array entry (bool_prefs.h).
namespace keys {
inline constexpr std::string_view kTotalCoins = "TotalCoins";
inline constexpr std::string_view kTotalDistance = "TotalDistance";
inline constexpr std::string_view kBestDistance = "BestDistance";  // the best score, in points
inline constexpr std::string_view kBD = "BD";                      // the longest run, in metres
inline constexpr std::string_view kHCs = "HCs";
inline constexpr std::string_view kLTC = "LTC";
inline constexpr std::string_view kGP = "GP";
inline constexpr std::string_view kFTP = "FTP";
inline constexpr std::string_view kRedDiamonds = "RedDiamonds";
inline constexpr std::string_view kLastDay = "LastDay";
inline constexpr std::string_view kCurrentChallengeIndex = "currentChallengeIndex";
inline constexpr std::string_view kIsChallengeCompletePrefs = "isChallengeCompletePrefs";
inline constexpr std::string_view kCPPKs = "CPPKs";
inline constexpr std::string_view kTotalPlayTime = "TotalPlayTime";
inline constexpr std::string_view kLTD = "LTD";
inline constexpr std::string_view kBooster = "Booster";
inline constexpr std::string_view kMagnetTime = "MagnetTime";
inline constexpr std::string_view kShield = "Shield";
inline constexpr std::string_view kDoubleCoins = "DoubleCoins";
inline constexpr std::string_view kValidCoinsToBuyMagnet = "ValidCoinsToBuyMagnet";
inline constexpr std::string_view kValidcoinsToBuyFire = "ValidcoinsToBuyFire";
inline constexpr std::string_view kValidCoinstoButShield = "ValidCoinstoButShield";
inline constexpr std::string_view kValidCoinsToBuyDoubleCoins = "ValidCoinsToBuyDoubleCoins";
inline constexpr std::string_view kSMT = " SMT";
inline constexpr std::string_view kSFET = "SFET";
inline constexpr std::string_view kSST = "SST";
inline constexpr std::string_view kSDCD = "SDCD";
inline constexpr std::string_view kOBJ = "OBJ";
inline constexpr std::string_view kRATEUS = "RATEUS";
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr std::string_view kSETCOUNT = "SETCOUNT";
inline constexpr std::string_view kUtility = "Utility";
inline constexpr std::string_view kCurrentLang = "CurrentLang";
inline constexpr std::string_view kConsentValue = "ConsentValue";
inline constexpr std::string_view kGDRPEnable = "GDRPEnable";
// Our own: the daily challenge whose reward was claimed ("day of the year:index").
inline constexpr std::string_view kDailyRewardClaimed = "DailyRewardClaimed";
// Our own: the character last chosen (absent: none chosen, the material's own look).
inline constexpr std::string_view kChosenCharacter = "ChosenCharacter";
// Our own: the sound switch, 1 on (also when absent), 0 off.
inline constexpr std::string_view kSoundOn = "SoundOn";
// Our own: the player's options (frontend/game_options.h).
inline constexpr std::string_view kReducedMotion = "ReducedMotion";
inline constexpr std::string_view kTapSteering = "TapSteering";
inline constexpr std::string_view kTextScale = "TextScale";
inline constexpr std::string_view kKeyJump = "KeyJump";
inline constexpr std::string_view kKeySlide = "KeySlide";
inline constexpr std::string_view kKeyLeft = "KeyLeft";
inline constexpr std::string_view kKeyRight = "KeyRight";
inline constexpr std::string_view kKeyPause = "KeyPause";
}  // namespace keys

enum class KeyKind { kInt, kFloat, kString, kBoolean, kBooleanArray };

// One row of the key table: the key, how it is stored, and what it reads as when absent
// (ints and floats; a boolean's default is 0 for false; an array reads as empty; a string
// key is created by its owner).
struct KeyEntry {
  std::string_view key;
  KeyKind kind;
  float absent;
};

inline constexpr std::array<KeyEntry, 46> kKeyTable{{
    {keys::kTotalCoins, KeyKind::kInt, 0},
    {keys::kTotalDistance, KeyKind::kInt, 0},
    {keys::kBestDistance, KeyKind::kInt, 0},
    {keys::kBD, KeyKind::kInt, 0},
    {keys::kHCs, KeyKind::kInt, 0},
    {keys::kLTC, KeyKind::kInt, 0},
    {keys::kGP, KeyKind::kInt, 0},
    {keys::kFTP, KeyKind::kInt, 0},
    {keys::kRedDiamonds, KeyKind::kInt, 0},
    {keys::kLastDay, KeyKind::kInt, 0},
    {keys::kCurrentChallengeIndex, KeyKind::kInt, -1},
    {keys::kIsChallengeCompletePrefs, KeyKind::kBoolean, 0},
    {keys::kCPPKs, KeyKind::kInt, 0},
    {keys::kTotalPlayTime, KeyKind::kInt, 0},
    {keys::kLTD, KeyKind::kInt, 0},
    {keys::kBooster, KeyKind::kFloat, 10},
    {keys::kMagnetTime, KeyKind::kFloat, 10},
    {keys::kShield, KeyKind::kFloat, 10},
    {keys::kDoubleCoins, KeyKind::kFloat, 10},
    {keys::kValidCoinsToBuyMagnet, KeyKind::kInt, 500},
    {keys::kValidcoinsToBuyFire, KeyKind::kInt, 500},
    {keys::kValidCoinstoButShield, KeyKind::kInt, 500},
    {keys::kValidCoinsToBuyDoubleCoins, KeyKind::kInt, 500},
    {keys::kSMT, KeyKind::kFloat, 0},
    {keys::kSFET, KeyKind::kFloat, 0},
    {keys::kSST, KeyKind::kFloat, 0},
    {keys::kSDCD, KeyKind::kFloat, 0},
    {keys::kOBJ, KeyKind::kBooleanArray, 0},
    {keys::kRATEUS, KeyKind::kInt, 0},
    {keys::kTutorial, KeyKind::kInt, 0},
    {keys::kSETCOUNT, KeyKind::kInt, 0},
    {keys::kUtility, KeyKind::kInt, 0},
    {keys::kCurrentLang, KeyKind::kString, 0},
    {keys::kConsentValue, KeyKind::kInt, 0},
    {keys::kGDRPEnable, KeyKind::kInt, 0},
    {keys::kDailyRewardClaimed, KeyKind::kString, 0},
    {keys::kChosenCharacter, KeyKind::kInt, -1},
    {keys::kSoundOn, KeyKind::kInt, 1},
    {keys::kReducedMotion, KeyKind::kInt, -1},  // absent: as the desktop says
    {keys::kTapSteering, KeyKind::kInt, 0},
    {keys::kTextScale, KeyKind::kInt, 100},
    {keys::kKeyJump, KeyKind::kString, 0},
    {keys::kKeySlide, KeyKind::kString, 0},
    {keys::kKeyLeft, KeyKind::kString, 0},
    {keys::kKeyRight, KeyKind::kString, 0},
    {keys::kKeyPause, KeyKind::kString, 0},
}};

}  // namespace game
