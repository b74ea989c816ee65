#pragma once
// The car wash. The station's volume answers a car that drives in; until the
// paid wash is built the station is closed, which it says once per visit, and
// the car stays in the driver's hands. The car re-opens the station once it
// is far enough away, so the next visit is answered again.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace city {

class Wash : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;

  // The panel that tells the player the wash is locked.
  engine::Ref<engine::SceneObject> carWashLock;
};

}  // namespace city
