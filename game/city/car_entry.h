#pragma once
// Getting in and out of the current car: control passes between the
// character and the car's controller -- cameras, HUD, minimap, the seated
// driver with his hands on the wheel, the car's sounds -- and several
// tutorial lessons hook into both moves.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace engine {
class AudioSource;
}

namespace city {

class CarEntry : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // The driving HUD's get-out and reset buttons (the get-in button is the
  // on-foot HUD's, shared with the dealing).
  engine::Ref<engine::SceneObject> exitCarButton;
  engine::Ref<engine::SceneObject> carResetBtn;
  // The seated driver figure and the targets of his hands on the wheel.
  engine::Ref<engine::SceneObject> playerInCar;
  engine::Ref<engine::Transform> playerInCar_RightHand, playerInCar_LeftHand;
  // The spoiler shown on a car that takes one while it is driven.
  engine::Ref<engine::SceneObject> spoilers;
  // The stuck-car watch stays off until the player first gets in.
  bool ignoreCarReset = true;
  // Played when a car picks up a nitro refill.
  engine::Ref<engine::AudioSource> nitroPick;

  void GetInCarBtn();
  void ExitCarBtn();
  // Puts the driver's hands on the current car's steering wheel.
  void SteeringIK();
  // Asks for a rewarded ad; its payout runs ResetCar.
  void ResetCarBtn();
  // Puts the current car back on its wheels: upright at the same heading,
  // lifted clear of whatever holds it, dynamic again a moment later.
  void ResetCar();
  // Shows the reset button once the driven car is stuck: it has stood upside
  // down, or pushed without moving, for the controller's stuck time. The
  // button stays up until used or the player gets out, so a player who lets
  // go of the pedal still finds it.
  void WatchForStuckCar();

 private:
  // On foot beside a car: it becomes the current car, with the buttons its
  // state offers (get in, put on sale, take off sale).
  void CarAtHand(engine::SceneObject& car);
  void CarOutOfReach();
};

// Runs the stuck-car watch every frame beside the city controller.
class CarResetWatch : public engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace city
