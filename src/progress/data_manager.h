#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace game {

// Typed properties over the progress entries of the settings store. Every get reads the store
// and every set writes it at once; nothing is cached. Each property is a get (no argument) and
// a set (one argument) of the same name.
class DataManager : public engine::Behaviour {
 public:
  static DataManager* data;  // the first manager created; a later one destroys itself

  const engine::OperationTable& operations() const override;

  int TotalCoins() const;
  void TotalCoins(int value);
  int TotalDistance() const;
  void TotalDistance(int value);
  int BestScore() const;  // stored under "BestDistance"
  void BestScore(int value);
  int TotalPlayTime() const;
  void TotalPlayTime(int value);
  int FirstTimePlay() const;
  void FirstTimePlay(int value);  // written only while "FTP" is absent
  int LifeTimeCoins() const;
  void LifeTimeCoins(int value);
  int LifeTimeDistance() const;
  void LifeTimeDistance(int value);
  int GamesPlayed() const;
  void GamesPlayed(int value);
  int BestDistance() const;  // stored under "BD"
  void BestDistance(int value);
  int HighestCoins() const;
  void HighestCoins(int value);
  int CurrentPlayerSelected() const;
  void CurrentPlayerSelected(int value);
  int RedDiamonds() const;
  void RedDiamonds(int value);
  int LastDayPlay() const;
  void LastDayPlay(int value);
  bool isChallengeComplete() const;  // a boolean entry
  void isChallengeComplete(bool value);
  int _currentChallengeIndex() const;
  void _currentChallengeIndex(int value);

 protected:
  // Once, at creation: becomes data, or destroys its object when another manager is data.
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  std::string currentPlayerSelectedKey_;
  std::string lastDayPlayKey_;
  std::string isChallengeCompleteKey_;
  std::string currentChallengeIndexKey_;
};

}  // namespace game
