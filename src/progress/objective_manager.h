#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// The 24 objectives: each is completed once, by the first milestone whose key matches, and
// stays complete. A completion ticks its toggle in the objectives list, shows its description
// in the next slot of the run's objectives panel (the run's first three) and marks the run as
// one that cleared an objective.
// The ticks are saved at game over ("OBJ") and restored when the manager is created.
class ObjectiveManager : public engine::Behaviour {
 public:
  static ObjectiveManager* Instance;
  static constexpr int kObjectiveCount = 24;

  std::vector<std::string> _ObjectiveList;  // the keys, value digits then kind ("500Distance")
  std::string Distance;
  std::string Coins;
  std::string Magnet;
  std::string Diamond;  // "RedDiamond"
  std::string Points;
  // One toggle per objective, in list order; on = complete. Its second child holds the
  // objective's description.
  std::vector<engine::Toggle*> _ListOfObjectives;
  std::array<engine::Toggle*, 3> showUpToggle{};  // the objectives panel's slots, a text inside
  int index = 0;                                  // the next slot of this run
  bool isObjectiveClear = false;                  // a completion since the last Reset
  std::vector<bool> isObjectiveComplete;          // working copy for loading and saving

  const engine::OperationTable& operations() const override;

  // A milestone was reached; the daily challenge hears the same one right after.
  void UpdateObjective(int value, const std::string& kind);
  void UpdateShowObjective(int value, const std::string& kind);
  // Saves the ticks; at game over.
  void GameOver();
  // Clears isObjectiveClear; when a run starts, on restart and on revive.
  void Reset();
  // A new run (not a revive): the panel's slots are emptied for this run's completions.
  void ClearShownObjectives();
  std::vector<bool> GetObjectives() const;
  void SaveObjectives(const std::vector<bool>& flags);

  // The indexes of the completed objectives, ascending.
  std::vector<int> CompletedIndexes() const;
  // The description in the second child of objective i's toggle ("" when it has none).
  std::string Description(int i) const;
  const engine::Text* DescriptionText(int i) const;

 protected:
  // Once, at creation: becomes Instance, builds the list and restores the ticks.
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void BuildObjectiveList();
  void RestoreObjectives();
  void ShowDescription(engine::Text& line, int value, const std::string& kind) const;
};

}  // namespace game
