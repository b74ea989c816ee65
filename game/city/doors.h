#pragma once
// Doors and gates that open before whoever comes: the office's sliding and
// front doors for the player on foot, its back door for a car, and the
// checkpoint gates for both. Each closes again behind the last one out.
#include "game/city/city_feature.h"

namespace city {

class Doors : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
};

}  // namespace city
