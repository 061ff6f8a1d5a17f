/*
 * Maps the game's progress values onto integer entries of engine::Prefs(), with get and set pairs
 * that keep no value of their own. Other classes reach the one live manager through the static
 * pointer data, which OnCreate sets. Four properties take their key from a member filled there, so
 * they need OnCreate to have run first. An absent entry reads as 0, except the challenge index,
 * which reads as -1.
 */
#include "progress/data_manager.h"

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "progress/bool_prefs.h"
#include "progress/settings_keys.h"

namespace game {

DataManager* DataManager::data = nullptr;

namespace {

int Read(std::string_view key, int fallback = 0) { return engine::Prefs().GetInt(key, fallback); }
void Write(std::string_view key, int value) { engine::Prefs().SetInt(key, value); }

}  // namespace

const engine::OperationTable& DataManager::operations() const {
  static const auto table =
      engine::OperationTable::Of<DataManager>("DataManager", {}, [] { return data; });
  return table;
}

void DataManager::OnCreate() {
  // A second manager leaves before it touches data, so callers keep the first one and its keys.
  if (data != nullptr && data != this) {
    gameObject().scene().Destroy(gameObject());
    return;
  }
  data = this;
  currentPlayerSelectedKey_ = keys::kCPPKs;
  lastDayPlayKey_ = keys::kLastDay;
  isChallengeCompleteKey_ = keys::kIsChallengeCompletePrefs;
  currentChallengeIndexKey_ = keys::kCurrentChallengeIndex;
}

void DataManager::OnDestroyed() {
  // A duplicate is destroyed too; without the check its end would clear the pointer to the manager
  // still in use.
  if (data == this) data = nullptr;
}

int DataManager::TotalCoins() const { return Read(keys::kTotalCoins); }
void DataManager::TotalCoins(int value) { Write(keys::kTotalCoins, value); }
int DataManager::TotalDistance() const { return Read(keys::kTotalDistance); }
void DataManager::TotalDistance(int value) { Write(keys::kTotalDistance, value); }
// The best score and the best distance (kBD) are separate entries; sharing a key would mix points
// with metres.
int DataManager::BestScore() const { return Read(keys::kBestDistance); }
void DataManager::BestScore(int value) { Write(keys::kBestDistance, value); }
int DataManager::TotalPlayTime() const { return Read(keys::kTotalPlayTime); }
void DataManager::TotalPlayTime(int value) { Write(keys::kTotalPlayTime, value); }
int DataManager::FirstTimePlay() const { return Read(keys::kFTP); }

void DataManager::FirstTimePlay(int value) {
  // The first write wins: the score manager passes 1 at every run end, and only the first call
  // stores it.
  if (!engine::Prefs().HasKey(keys::kFTP)) Write(keys::kFTP, value);
}

int DataManager::LifeTimeCoins() const { return Read(keys::kLTC); }
void DataManager::LifeTimeCoins(int value) { Write(keys::kLTC, value); }
int DataManager::LifeTimeDistance() const { return Read(keys::kLTD); }
void DataManager::LifeTimeDistance(int value) { Write(keys::kLTD, value); }
int DataManager::GamesPlayed() const { return Read(keys::kGP); }
void DataManager::GamesPlayed(int value) { Write(keys::kGP, value); }
int DataManager::BestDistance() const { return Read(keys::kBD); }
void DataManager::BestDistance(int value) { Write(keys::kBD, value); }
int DataManager::HighestCoins() const { return Read(keys::kHCs); }
void DataManager::HighestCoins(int value) { Write(keys::kHCs, value); }
int DataManager::CurrentPlayerSelected() const { return Read(currentPlayerSelectedKey_); }
void DataManager::CurrentPlayerSelected(int value) { Write(currentPlayerSelectedKey_, value); }
int DataManager::RedDiamonds() const { return Read(keys::kRedDiamonds); }
void DataManager::RedDiamonds(int value) { Write(keys::kRedDiamonds, value); }
int DataManager::LastDayPlay() const { return Read(lastDayPlayKey_); }
void DataManager::LastDayPlay(int value) { Write(lastDayPlayKey_, value); }

bool DataManager::isChallengeComplete() const {
  return GetBool(engine::Prefs(), isChallengeCompleteKey_, false);
}

void DataManager::isChallengeComplete(bool value) {
  SetBool(engine::Prefs(), isChallengeCompleteKey_, value);
}

// 0 is a real index, so absence needs another value. The daily challenge adds 1 to it on a new
// day, which makes the first challenge index 0.
int DataManager::_currentChallengeIndex() const { return Read(currentChallengeIndexKey_, -1); }
void DataManager::_currentChallengeIndex(int value) { Write(currentChallengeIndexKey_, value); }

}  // namespace game
