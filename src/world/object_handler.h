#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/object_template.h"

namespace game {

// Throws fire and coin objects onto the path on a timer: one instance of each template is
// kept, and every `time` seconds one of them is put at a random place in the z range and
// shown; it then rolls along world +x until a "Boundary" hides it.
class ObjectHandler : public engine::Behaviour {
 public:
  static ObjectHandler* instance;  // set on the first frame

  std::vector<engine::TemplateRef> objectsToSpwn;  // at least two for the draw to work
  float spwningTime = 1.0f;                        // seconds between throws
  float time = 0.0f;                               // spwningTime, copied on the first frame
  std::vector<engine::GameObject*> objectList;     // one per template, in order
  float minRange = 0.0f;                           // world z range of a throw
  float maxRange = 0.0f;
  int nextIndex = 0;  // the entry the next draw avoids

  const engine::OperationTable& operations() const override;

  // One throw. With one template that one is thrown; with none nothing is (both logged once).
  void ObjectPosition();
  void DestroyObject(int index);

 protected:
  // Once: becomes instance, makes the hidden objects, throws at once and then every `time` s.
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  int Draw();
  bool CanDraw();

  bool warned_ = false;
};

}  // namespace game
