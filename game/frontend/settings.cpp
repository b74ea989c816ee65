/*
 * Keeps the settings panel, the store and the running game in step. ApplyStoredSettings reads the
 * saved strings and can be called from outside before the panel is ever opened, as the main menu
 * does. Graphics and control buttons use the same SelectGraphic and SelectControls with chosen
 * set, which adds saving and, in the city, changes to the light and the on-screen controls. An
 * unrecognised string changes nothing.
 */
#include "game/frontend/settings.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/media/audio_source.h"
#include "engine/media/light.h"
#include "game/city/game_manager.h"
#include "game/frontend/scene_names.h"
#include "game/state/keys.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

using engine::SetShown;

// Marking one of a group hides the other two marks.
void Mark(const Settings::ObjectRef& chosen, const Settings::ObjectRef& other1, const Settings::ObjectRef& other2) {
  SetShown(chosen, true);
  SetShown(other1, false);
  SetShown(other2, false);
}

// Returns -1 for an unknown level. SelectGraphic must test for it before the number reaches the
// engine.
int QualityLevelOf(std::string_view level) {
  if (level == keys::graphic::Low) return 1;
  if (level == keys::graphic::Medium) return 2;
  if (level == keys::graphic::High) return 3;
  return -1;
}

// Arrow and every unknown scheme come out as TouchScreen, so callers check IsControlScheme first;
// otherwise an unknown string would quietly switch the player to touch.
vehicle::MobileInputMode InputModeOf(std::string_view scheme) {
  if (scheme == keys::controls::Steering) return vehicle::MobileInputMode::SteeringWheel;
  if (scheme == keys::controls::Tilt) return vehicle::MobileInputMode::Tilt;
  return vehicle::MobileInputMode::TouchScreen;
}

bool IsControlScheme(std::string_view scheme) {
  return scheme == keys::controls::Arrow || scheme == keys::controls::Steering || scheme == keys::controls::Tilt;
}

}  // namespace

void Settings::Start() {
  // Medium is stored once, before the settings are applied. The StartGraphic marker keeps later
  // starts from overwriting the player's own level.
  if (prefs().GetInt(keys::StartGraphic) == 0) {
    prefs().SetInt(keys::StartGraphic, 1);
    prefs().SetString(keys::Graphic, keys::graphic::Medium);
  }
  ApplyStoredSettings();
}

bool Settings::InCity() const { return sceneManager().activeBuildIndex() == frontend::kCityBuildIndex; }

void Settings::ApplyStoredSettings() {
  engine::Store& store = prefs();
  // In the city, sound and music are left alone here; only graphics and controls are applied.
  if (!InCity()) {
    const std::string sound = store.GetString(keys::Sound);
    // Any value other than the two known ones counts as no choice and leaves the marks and the
    // mute state as they are.
    if (sound == keys::kOff || sound == keys::kOn) ShowSound(sound == keys::kOn);
    const std::string music = store.GetString(keys::Music);
    if (music == keys::kOff || music == keys::kOn) ShowMusic(music == keys::kOn);
  }
  // Passing false applies the value without writing it back and without touching the city's
  // objects.
  SelectGraphic(store.GetString(keys::Graphic), false);
  SelectControls(store.GetString(keys::Controls), false);
}

void Settings::ShowSound(bool on) {
  SetShown(soundOn, on);
  SetShown(soundOff, !on);
  if (engine::AudioSource* s = buttonSound.get()) s->mute = !on;
}

void Settings::ShowMusic(bool on) {
  SetShown(musicOn, on);
  SetShown(musicOff, !on);
  if (engine::AudioSource* s = bgMusic.get()) s->mute = !on;
}

// The handler is named for the state being left: SoundOnBtn turns the sound off and stores kOff,
// and SoundOffBtn does the reverse. The music pair works the same way.
void Settings::SoundOnBtn() {
  ShowSound(false);
  prefs().SetString(keys::Sound, keys::kOff);
}

void Settings::SoundOffBtn() {
  ShowSound(true);
  prefs().SetString(keys::Sound, keys::kOn);
}

void Settings::MusicOnBtn() {
  ShowMusic(false);
  prefs().SetString(keys::Music, keys::kOff);
}

void Settings::MusicOffBtn() {
  ShowMusic(true);
  prefs().SetString(keys::Music, keys::kOn);
}

void Settings::LowBtn() { SelectGraphic(keys::graphic::Low, true); }
void Settings::MediumBtn() { SelectGraphic(keys::graphic::Medium, true); }
void Settings::HighBtn() { SelectGraphic(keys::graphic::High, true); }
void Settings::ArrowBtn() { SelectControls(keys::controls::Arrow, true); }
void Settings::SteeringBtn() { SelectControls(keys::controls::Steering, true); }
void Settings::TiltBtn() { SelectControls(keys::controls::Tilt, true); }

void Settings::SelectGraphic(std::string_view level, bool chosen) {
  const int quality = QualityLevelOf(level);
  if (quality < 0) return;
  if (quality == 1) Mark(low, medium, high);
  if (quality == 2) Mark(medium, low, high);
  if (quality == 3) Mark(high, low, medium);
  engine().quality().SetQualityLevel(quality, true);
  // Stored values stop here; only a button tap goes on to the city's light and the store.
  if (!chosen) return;
  if (InCity()) {
    GameManager* gm = GameManager::Instance(engine());
    // Low, quality 1, removes the sun's shadows; 2 and 3 both give it hard ones. Without a game
    // manager or a wired light this step is skipped, but the choice is still saved.
    if (engine::Light* sun = gm ? gm->directionalLight.get() : nullptr)
      sun->shadows = quality == 1 ? engine::LightShadows::None : engine::LightShadows::Hard;
  }
  prefs().SetString(keys::Graphic, level);
}

void Settings::SelectControls(std::string_view scheme, bool chosen) {
  if (!IsControlScheme(scheme)) return;
  const vehicle::MobileInputMode mode = InputModeOf(scheme);
  if (mode == vehicle::MobileInputMode::TouchScreen) Mark(arrow, steering, tilt);
  if (mode == vehicle::MobileInputMode::SteeringWheel) Mark(steering, arrow, tilt);
  if (mode == vehicle::MobileInputMode::Tilt) Mark(tilt, arrow, steering);
  // Set in every scene, so a scheme picked in the menu is already in force when driving starts.
  vehicle::VehicleSettings::Of(engine()).mobileInputMode = mode;
  if (!chosen) return;
  if (InCity()) {
    if (GameManager* gm = GameManager::Instance(engine())) {
      // Tilt matches neither comparison, so it hides both the wheel and the arrows.
      SetShown(gm->steeringControls, mode == vehicle::MobileInputMode::SteeringWheel);
      for (auto& a : gm->arrowControls) SetShown(a, mode == vehicle::MobileInputMode::TouchScreen);
    }
  }
  prefs().SetString(keys::Controls, scheme);
}
