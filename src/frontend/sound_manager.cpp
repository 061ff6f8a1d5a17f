/*
 * Plays the game's music and effects through audio sources the scene supplies. Creation registers
 * the object as Instance and starts the menu music, and other code then reaches the sounds through
 * Instance or the operation table.
 */
#include "frontend/sound_manager.h"

namespace game {

_SoundManager* _SoundManager::Instance = nullptr;

const engine::OperationTable& _SoundManager::operations() const {
  using S = _SoundManager;
  // The table is built once, but the function at its end reads Instance when called, so it follows
  // a later change of manager.
  static const auto table = engine::OperationTable::Of<S>(
      "_SoundManager",
      {{"MenuSound", &S::MenuSound},
       {"Play_Gameplay_Sound", &S::Play_Gameplay_Sound},
       {"Play_ButtonClick_Sound", &S::Play_ButtonClick_Sound},
       {"JumpSound", &S::JumpSound},
       {"SlideSound", &S::SlideSound},
       {"DeathSound", &S::DeathSound},
       {"ObjectPickUp", &S::ObjectPickUp},
       {"CoinPickUp", &S::CoinPickUp},
       {"WaterFall", &S::WaterFall},
       {"FallingSound", &S::FallingSound},
       {"TickSound", &S::TickSound},
       {"Play_LevelComplete_Sound", &S::Play_LevelComplete_Sound},
       {"Pause_Resume_GameplaySounds", &S::Pause_Resume_GameplaySounds}},
      [] { return Instance; });
  return table;
}

void _SoundManager::OnCreate() {
  Instance = this;
  // BG_Source is used without a null check, so it must be set before this hook runs.
  MenuSound();
}

void _SoundManager::OnDestroyed() {
  // A newer manager may have taken Instance over; destroying the older one must not clear it.
  if (Instance == this) Instance = nullptr;
}

void _SoundManager::MenuSound() { BG_Source->PlayClip(MenuSounds); }
void _SoundManager::Play_Gameplay_Sound() { BG_Source->PlayClip(_gameplaySounds); }
void _SoundManager::Play_ButtonClick_Sound() { _audioSource->PlayOneShot(_buttonClickSound); }
void _SoundManager::JumpSound() { _audioSource->PlayClip(_jumpSound); }
void _SoundManager::SlideSound() { _audioSource->PlayClip(_SlideSound); }
void _SoundManager::DeathSound() { _audioSource->PlayOneShot(_deathSound); }
void _SoundManager::ObjectPickUp() { _audioSource->PlayOneShot(_objectPickUp); }
void _SoundManager::CoinPickUp() { _audioSource->PlayOneShot(_coinsPickIp); }

void _SoundManager::WaterFall() {
  _audioSource->PlayOneShot(_FallScreaming);
  _audioSource->PlayOneShot(_WaterFall);
}

void _SoundManager::FallingSound() { _audioSource->PlayOneShot(_FallScreaming); }
void _SoundManager::TickSound() { TickAudioSource->PlayOneShot(tickSound); }

void _SoundManager::Play_LevelComplete_Sound() {
  // Silences the effects source first; the music goes on.
  _audioSource->Stop();
  _audioSource->PlayClip(_jumpSound);
}

void _SoundManager::Pause_Resume_GameplaySounds(bool isPaused) {
  _audioSource->SetMute(isPaused);
  BG_Source->SetMute(isPaused);
}

}  // namespace game
