/*
 * Keeps the list of objectives, ticks the one a milestone matches, and saves and restores the
 * ticks. A milestone becomes a text key, the key's position in _ObjectiveList becomes an index,
 * and that index picks the toggle in _ListOfObjectives. The toggles hold the live state;
 * isObjectiveComplete is only filled from them or from the store. A new tick also fills a slot of
 * the run's panel, where index counts the slots used until ClearShownObjectives.
 */
#include "progress/objective_manager.h"
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text.h"
#include "progress/bool_prefs.h"
#include "progress/settings_keys.h"

namespace game {

ObjectiveManager* ObjectiveManager::Instance = nullptr;

namespace {

// The kind is a pointer to a member, not a text, because the kind strings are filled only in
// OnCreate while this table is a compile-time constant.
struct Objective {
  int value;
  const std::string ObjectiveManager::*kind;
};

using O = ObjectiveManager;
// The position here is the objective's identity: toggles, saved flags and the daily challenge's
// stored index all count in this order. Moving an entry would hand its saved tick to another
// objective.
constexpr std::array<Objective, ObjectiveManager::kObjectiveCount> kObjectives{{
    {500, &O::Distance}, {100, &O::Coins},     {25000, &O::Points},  {1000, &O::Distance},
    {500, &O::Coins},    {50000, &O::Points},  {2000, &O::Distance}, {2, &O::Magnet},
    {2, &O::Diamond},    {1000, &O::Coins},    {3000, &O::Distance}, {100000, &O::Points},
    {5, &O::Magnet},     {5, &O::Diamond},     {200000, &O::Points}, {7, &O::Diamond},
    {1500, &O::Coins},   {4000, &O::Distance}, {7, &O::Magnet},      {400000, &O::Points},
    {10, &O::Diamond},   {2000, &O::Coins},    {2500, &O::Coins},    {10, &O::Magnet},
}};

// An array of fewer flags is not a saved list of objectives.
constexpr std::size_t kFewestRestored = 2;

// Value 500 and kind "Coins" give "500Coins". The match is on the whole text, so a reported kind
// must be spelled exactly like the member string.
std::string KeyOf(int value, const std::string& kind) { return std::to_string(value) + kind; }

}  // namespace

const engine::OperationTable& ObjectiveManager::operations() const {
  static const auto table = engine::OperationTable::Of<O>(
      "ObjectiveManager", {{"GameOver", &O::GameOver}, {"Reset", &O::Reset}},
      [] { return Instance; });
  return table;
}

void ObjectiveManager::OnCreate() {
  Instance = this;
  Distance = "Distance";
  Coins = "Coins";
  Magnet = "Magnet";
  Diamond = "RedDiamond";
  Points = "Points";
  // The kind strings must be set before this call, which reads them to build the keys.
  BuildObjectiveList();
  RestoreObjectives();
}

void ObjectiveManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void ObjectiveManager::BuildObjectiveList() {
  _ObjectiveList.clear();
  for (const Objective& objective : kObjectives)
    _ObjectiveList.push_back(KeyOf(objective.value, this->*objective.kind));
}

// A flag beyond the toggles has nowhere to go; the store always holds one per toggle.
void ObjectiveManager::RestoreObjectives() {
  isObjectiveComplete = GetObjectives();
  // With fewer than two saved flags the toggles keep the state they already have.
  if (isObjectiveComplete.size() < kFewestRestored) return;
  const std::size_t n = std::min(isObjectiveComplete.size(), _ListOfObjectives.size());
  for (std::size_t i = 0; i < n; ++i) _ListOfObjectives[i]->isOn = isObjectiveComplete[i];
}

void ObjectiveManager::UpdateObjective(int value, const std::string& kind) {
  const auto found = std::find(_ObjectiveList.begin(), _ObjectiveList.end(), KeyOf(value, kind));
  if (found == _ObjectiveList.end()) return;
  const auto i = static_cast<std::size_t>(found - _ObjectiveList.begin());
  // The same milestone can come many times: coins report 100 on each update from 100 to 199. Only
  // the first finds the toggle off, so the panel gets one slot for it.
  if (i >= _ListOfObjectives.size() || _ListOfObjectives[i]->isOn) return;
  _ListOfObjectives[i]->isOn = true;
  UpdateShowObjective(value, kind);
  isObjectiveClear = true;
}

// The panel lists the clears of the run it ends: slots fill 0, 1, 2 from the run's start, in
// the words of the objectives screen; a run's fourth and later clears are ticked but not shown.
void ObjectiveManager::UpdateShowObjective(int value, const std::string& kind) {
  if (index < 0 || index >= static_cast<int>(showUpToggle.size())) return;
  engine::Toggle* slot = showUpToggle[static_cast<std::size_t>(index)];
  slot->gameObject().SetActive(true);
  const auto texts = slot->gameObject().GetComponentsInChildren<engine::Text>(true);
  if (!texts.empty()) ShowDescription(*texts.front(), value, kind);
  slot->isOn = true;
  index += 1;
}

void ObjectiveManager::ShowDescription(engine::Text& line, int value,
                                       const std::string& kind) const {
  const auto found = std::find(_ObjectiveList.begin(), _ObjectiveList.end(), KeyOf(value, kind));
  const engine::Text* words =
      found == _ObjectiveList.end()
          ? nullptr
          : DescriptionText(static_cast<int>(found - _ObjectiveList.begin()));
  // Three cases: no description gives value and kind, such as "500 Coins"; a description with a
  // phrase passes on the phrase and its arguments; one without is copied as plain text.
  if (words == nullptr) {
    engine::SetAsIs(line, std::to_string(value) + " " + kind);
  } else if (!words->phrase.empty()) {
    engine::SetWords(line, words->phrase, words->phraseArgs);
  } else {
    engine::SetAsIs(line, words->text);
  }
}

void ObjectiveManager::ClearShownObjectives() {
  for (engine::Toggle* slot : showUpToggle) {
    if (slot == nullptr) continue;
    slot->isOn = false;
    slot->gameObject().SetActive(false);
  }
  // The count must go back together with the slots, or the next run's first clear would land in a
  // later slot or in none.
  index = 0;
}

void ObjectiveManager::GameOver() {
  // The flags are rebuilt from the toggles, since UpdateObjective ticks only the toggle and leaves
  // this copy behind.
  isObjectiveComplete.clear();
  for (const engine::Toggle* toggle : _ListOfObjectives)
    isObjectiveComplete.push_back(toggle->isOn);
  SaveObjectives(isObjectiveComplete);
}

// Only the run's mark is cleared; the ticks and the panel's slots stay as they are.
void ObjectiveManager::Reset() { isObjectiveClear = false; }

std::vector<bool> ObjectiveManager::GetObjectives() const {
  return GetBoolArray(engine::Prefs(), keys::kOBJ);
}

void ObjectiveManager::SaveObjectives(const std::vector<bool>& flags) {
  SetBoolArray(engine::Prefs(), keys::kOBJ, flags);
}

std::vector<int> ObjectiveManager::CompletedIndexes() const {
  std::vector<int> done;
  // An index returned here counts like _ObjectiveList, so it can be passed to Description.
  for (std::size_t i = 0; i < _ListOfObjectives.size(); ++i)
    if (_ListOfObjectives[i]->isOn) done.push_back(static_cast<int>(i));
  return done;
}

const engine::Text* ObjectiveManager::DescriptionText(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= _ListOfObjectives.size()) return nullptr;
  const auto& children = _ListOfObjectives[static_cast<std::size_t>(i)]->transform().children();
  // The description is the second child, so a toggle with fewer than two children has none and
  // gives null.
  if (children.size() < 2) return nullptr;
  return children[1]->gameObject().GetComponent<engine::Text>();
}

std::string ObjectiveManager::Description(int i) const {
  const engine::Text* text = DescriptionText(i);
  return text != nullptr ? text->text : std::string();
}

}  // namespace game
