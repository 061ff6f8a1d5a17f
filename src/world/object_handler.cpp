/*
 * Keeps a fixed pool of objects and throws one of them at each timer tick. The first frame creates
 * them hidden and fills objectList; ObjectPosition then draws an entry, places it by its tag and
 * shows it. An object is hidden again through DestroyObject, which ObjectScripts calls with the
 * index stored in it here, so list order and those indices must stay in step.
 */
#include "world/object_handler.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "world/object_scripts.h"
#include "world/world_random.h"

namespace game {

ObjectHandler* ObjectHandler::instance = nullptr;

namespace {

constexpr float kSideFire = 1.5f;
constexpr float kSpread = 2.0f;  // x of a coin or another object: [-2, 2]
constexpr float kCoinHeight = 0.7f;
constexpr float kOtherHeight = 2.0f;

// Where a thrown object starts, by its tag.
glm::vec3 ThrowPlace(const engine::GameObject& object, float x, float z) {
  // The three fire tags have fixed x places of 0, -1.5 and 1.5 and ignore the random x; only z
  // varies for them.
  if (object.CompareTag("Fire")) return {0.0f, 0.0f, z};
  if (object.CompareTag("LFire")) return {-kSideFire, 0.0f, z};
  if (object.CompareTag("RFire")) return {kSideFire, 0.0f, z};
  if (object.CompareTag("coin")) return {x, kCoinHeight, z};
  return {x, kOtherHeight, z};
}

}  // namespace

const engine::OperationTable& ObjectHandler::operations() const {
  static const auto table = engine::OperationTable::Of<ObjectHandler>(
      "ObjectHandler", {{"ObjectPosition", &ObjectHandler::ObjectPosition}},
      [] { return instance; });
  return table;
}

void ObjectHandler::OnFirstFrame() {
  instance = this;
  time = spwningTime;
  engine::Scene& scene = gameObject().scene();
  for (std::size_t i = 0; i < objectsToSpwn.size(); ++i) {
    engine::GameObject& object = scene.Instantiate(*objectsToSpwn[i]);
    if (auto* script = object.GetComponent<ObjectScripts>()) script->index = static_cast<int>(i);
    object.SetActive(false);
    object.transform().SetParent(&transform(), true);
    objectList.push_back(&object);
  }
  // The interval is taken now, so changing spwningTime later does not alter the timer.
  InvokeRepeating("ObjectPosition", 0.0, time);
}

// The draw avoids nextIndex, the entry after the last pick, so with two entries only entry 1
// is ever thrown. Fewer than two entries could never end the draw.
void ObjectHandler::ObjectPosition() {
  if (!CanDraw()) return;
  const int k = Draw();
  nextIndex = k;
  engine::GameObject& object = *objectList[static_cast<std::size_t>(k)];
  const float z = WorldRng().Range(minRange, maxRange);
  const float x = WorldRng().Range(-kSpread, kSpread);
  // No test is made whether the pick is still showing; one still rolling is simply moved to its
  // new place.
  object.transform().SetPosition(ThrowPlace(object, x, z));
  object.SetActive(true);
  // With three entries, a pick of 2 sets this to 0, so the next draw gives 1 or 2 and may repeat
  // the same object.
  nextIndex = (k + 1) % static_cast<int>(objectList.size());
}

bool ObjectHandler::CanDraw() {
  if (objectList.size() >= 2) return true;
  if (!warned_) {
    engine::Log::Warning(objectList.empty()
                             ? "ObjectHandler: no objects to throw"
                             : "ObjectHandler: one object to throw; it is thrown every time");
    warned_ = true;
  }
  return objectList.size() == 1;
}

int ObjectHandler::Draw() {
  const int count = static_cast<int>(objectList.size());
  // A single entry returns before the loop, which could not end with nextIndex at 0.
  if (count == 1) return 0;
  int k = nextIndex;
  while (k == nextIndex) k = WorldRng().Range(0, count);
  return k;
}

void ObjectHandler::DestroyObject(int index) {
  if (index < 0 || index >= static_cast<int>(objectList.size())) {
    engine::Log::Error("ObjectHandler.DestroyObject: no entry " + std::to_string(index));
    return;
  }
  objectList[static_cast<std::size_t>(index)]->SetActive(false);
}

void ObjectHandler::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
