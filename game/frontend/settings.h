#pragma once
// The settings panel: button sounds and music on or off, three graphics
// levels, and how a car is steered on the touch screen (arrow buttons, the
// steering wheel, tilting). Every choice is stored as text the moment it is
// made ("Sound", "Music", "Graphic", "Controls") and applied at once: to the
// engine's quality level, to the panel's audio sources, to the vehicle
// package's input mode and, in the city, to the city controller's sun
// shadows and on-screen steering controls.
//
// The first time the panel starts on a store that never had it,
// "Medium" becomes the graphics level ("StartGraphic" records that).
// In the city the sound state belongs to the city controller, so the panel
// leaves it alone there.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class AudioSource;
}

class Settings : public engine::Behaviour {
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  // ---- wired in the scene
  ObjectRef soundOn, soundOff;  // the two states of the sound button
  engine::Ref<engine::AudioSource> buttonSound;
  ObjectRef musicOn, musicOff;  // the two states of the music button
  engine::Ref<engine::AudioSource> bgMusic;
  ObjectRef low, medium, high;       // selection marks of the graphics buttons
  ObjectRef arrow, steering, tilt;   // selection marks of the control buttons

  // ---- buttons
  void SoundOnBtn();   // sound is on: turns it off
  void SoundOffBtn();  // sound is off: turns it on
  void MusicOnBtn();
  void MusicOffBtn();
  void LowBtn();
  void MediumBtn();
  void HighBtn();
  void ArrowBtn();
  void SteeringBtn();
  void TiltBtn();
  void BackBtn() {}  // the scene closes the panel

  // Shows and applies what the store holds: sound and music (outside the
  // city), the graphics level, the control scheme. A value never stored
  // leaves that setting as the scene has it.
  void ApplyStoredSettings();

 protected:
  void Start() override;

 private:
  bool InCity() const;
  void ShowSound(bool on);
  void ShowMusic(bool on);
  void SelectGraphic(std::string_view level, bool store);
  void SelectControls(std::string_view scheme, bool store);
};
