#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

namespace game {

// The game's music and shared sound effects: one operation per sound, on three sources.
// Replace cuts what its source plays; one-shots layer and overlap.
class _SoundManager : public engine::Behaviour {
 public:
  static _SoundManager* Instance;

  bool isSoundOn = true;                           // kept for the menu; no operation reads it
  engine::AudioSource* _audioSource = nullptr;     // effects: one-shots, jump and slide
  engine::AudioSource* BG_Source = nullptr;        // music: one clip at a time
  engine::AudioSource* TickAudioSource = nullptr;  // countdown ticks; never muted here
  engine::AudioClipRef _gameplaySounds;
  engine::AudioClipRef MenuSounds;
  engine::AudioClipRef _buttonClickSound;
  engine::AudioClipRef _deathSound;
  engine::AudioClipRef _objectPickUp;
  engine::AudioClipRef _coinsPickIp;
  engine::AudioClipRef _SlideSound;
  engine::AudioClipRef _jumpSound;
  engine::AudioClipRef _WaterFall;
  engine::AudioClipRef _Running;
  engine::AudioClipRef _FallScreaming;
  engine::AudioClipRef tickSound;

  const engine::OperationTable& operations() const override;

  void MenuSound();
  void Play_Gameplay_Sound();
  void Play_ButtonClick_Sound();
  void JumpSound();
  void SlideSound();
  void DeathSound();
  void ObjectPickUp();
  void CoinPickUp();
  void WaterFall();
  void FallingSound();
  void TickSound();
  void Play_LevelComplete_Sound();
  // Mutes (true) or unmutes the effects and music sources; playback goes on silently.
  void Pause_Resume_GameplaySounds(bool isPaused);

 protected:
  // Registers the singleton and starts the menu music.
  void OnCreate() override;
  void OnDestroyed() override;
};

}  // namespace game
