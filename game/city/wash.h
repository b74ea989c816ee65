#pragma once
// The car wash. The station's volume answers a car that drives in; until the
// paid wash is built the station is closed, which it says once per visit, and
// the car stays in the driver's hands. The car re-opens the station once it
// is far enough away, so the next visit is answered again.
#include "game/city/city_feature.h"

namespace city {

class Wash : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
};

}  // namespace city
