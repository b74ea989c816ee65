#pragma once
// The city's pause menu and what lives beside it: the sound and music
// switches, the advertising-consent confirmation, the cash-for-an-ad and
// close buttons of the insufficient-cash panels, and what the city writes
// when the application quits while it is loaded.
//
// Pausing stops scaled time (time scale 0), mutes the music and the
// vehicle, and puts up the rectangle banner; resuming undoes it, and every
// other resume of a visit -- the first, the third... -- ends with the pause
// interstitial (interstitialAd keeps the alternation).
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace city {

class Pause : public Feature {
 public:
  using Feature::Feature;

  // The pause menu, and the sound and music switches on it.
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::SceneObject> soundOn, soundOff, musicOn, musicOff;
  // 0 when the next resume shows the interstitial, 1 when it skips it.
  int interstitialAd = 0;

  // At creation: the stored "Sound" and "Music" settings on the switches and
  // the city's sounds. Anything but the two spellings leaves the sound as
  // the scene has it.
  void ApplySoundSettings();

  void PauseBtn();
  void ResumeBtn();
  void MainMenuBtn();
  void RestartBtn();
  // Each switch shows the state it would change.
  void SoundOnBtn();
  void SoundOffBtn();
  void MusicOnBtn();
  void MusicOffBtn();
  void Consent_YesButton();
  // The insufficient-cash panels: a rewarded ad pays 2500 (the reward
  // dispatcher sees the panel shown), the close button only closes.
  void WatchAdForCash();
  void InsufficiantCashCloseBtn(const engine::Ref<engine::SceneObject>& panel);

  // The application quits while the city is loaded: no scene hand-over is
  // resumed at the next launch.
  void OnApplicationQuit();

 private:
  // The current car's sound: its own sound rig when it has one, else the
  // audio group taken when the player got in.
  void SetCarSound(bool on);
  void LoadScene(std::string_view name);

  // What the pause switched off of the vehicle's sound, switched on again
  // by the resume.
  engine::Ref<engine::SceneObject> silencedSound_;
};

}  // namespace city
