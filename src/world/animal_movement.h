#pragma once

#include <glm/glm.hpp>

#include "platform/anim/clip_player.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace game {

// A herd animal beside the path. It plays its run clip in place until the herd alarm is
// raised (the runner within 40 units of its group's parent, by local z); from then on every
// herd animal runs at 25 units a second towards its end point, jumps back and runs again.
// Its parent is its group, which carries the herd sound; the group's parent is what the
// runner's distance is measured to.
class AnimalMovement : public engine::Behaviour {
 public:
  static constexpr float kAlarmReach = 40.0f;
  static constexpr float kLapStart = -26.72f;      // local z it jumps back to
  static constexpr float kSecondsPerUnit = 0.04f;  // 25 units a second
  static constexpr float kMinSize = 1.5f;
  static constexpr float kMaxSize = 3.0f;
  static constexpr double kHordSoundFor = 5.0;
  static constexpr double kRunAfterHit = 0.8;

  glm::vec3 finalPos{0.0f};            // end of the run, local; x is its own x from the first frame
  float time = 1.0f;                   // one lap of the looping run
  float delay = 0.0f;                  // passed with every move request
  bool callSound = false;              // this animal starts its group's herd sound
  engine::TweenOptions hash;           // the latest move request
  engine::ClipPlayer* anim = nullptr;  // "run" and "getHit"
  engine::GameObject* player = nullptr;
  bool callGameManager = false;  // the alarm is still armed

  const engine::OperationTable& operations() const override;

  void MakeRandomSize();
  void InitializeHashProperties();
  void InitializeHashPropertiesLooped();
  void StartMoving();
  // The end of a run: back to the lap's start, then round again.
  void FirstEnd();
  void StartRunningOnStart();
  void StopHordSound();
  void Rotate();

 protected:
  // Once: a random size, the run clip after 0.5 to 3.5 s, the alarm armed.
  void OnFirstFrame() override;
  // Every frame: the alarm test, then a renewed move request once a herd runs.
  void OnFrame() override;
  // An object named "Princess" entering its volume: "getHit", and "run" again 0.8 s later.
  void OnContactEnter(const engine::Contact& contact) override;

 private:
  void RaiseAlarm();
  bool RunnerNear() const;
  engine::AudioSource* HordSound() const;
  void Play(const char* clip);
};

}  // namespace game
