#pragma once
// The garage entrance: a car that drives in hands itself over to the
// customization garage -- the car and its return point are stored, the
// screen fades and the garage scene loads a second later. Where the game
// has no garage scene to load, the entrance is closed with one line in the
// log and the car stays in the driver's hands; nothing is stored, so the
// next city start does not pretend the car came back from a garage.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace city {

class GarageEntry : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;

  // Loads the garage scene (behind the loading screen when it is there).
  void GoToGarage();

  // The panel that tells the player the garage is locked.
  engine::Ref<engine::SceneObject> garageLock;
};

}  // namespace city
