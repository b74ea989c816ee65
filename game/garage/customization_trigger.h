#pragma once
// The customization spot of the garage: a car driven onto it is taken out
// of the player's hands and, behind a short black fade, put into
// customization mode with the shops on the screen. The spot is then taken
// (its marker hidden, the car remembered) until that car is more than 30
// units away; only then does the marker come back and a car driving on
// start the mode again.
//
// The volume itself is the marker object `trigger` (hidden with it, so a
// taken spot hears nothing); its CustomizationSpotVolume hands the entering
// body to the spot.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class SceneObject;
class Transform;
}  // namespace engine
namespace vehicle {
class CarController;
}

class CustomizationTrigger : public engine::Behaviour {
 public:
  // Straight-line distance beyond which a customized car frees the spot.
  static constexpr float kReArmDistance = 30.f;
  // The entering sequence's waits (scaled seconds).
  static constexpr float kFadeIn = 1.5f;
  static constexpr float kSettle = 1.f;
  static constexpr float kFadeOut = 1.f;

  engine::Ref<engine::SceneObject> trigger;
  engine::Ref<vehicle::CarController> vehicle;
  engine::Ref<engine::Transform> camTarget;
  engine::Ref<engine::Transform> locationTarget;
  engine::Ref<vehicle::CarController> carController;

  // A body entered the spot's volume.
  void CarEntered(engine::Collider* other);

  void Update() override;

 private:
  engine::Routine Entering();
  bool entering_ = false;
};

// On the spot's volume: passes what enters to the spot.
class CustomizationSpotVolume : public engine::Behaviour {
 public:
  engine::Ref<CustomizationTrigger> spot;
  void OnTriggerEnter(engine::Collider* other) override;
};
