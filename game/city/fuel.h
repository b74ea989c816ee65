#pragma once
// Fuel: the low- and no-fuel alerts while driving, the refuelling bar, and
// the pump that serves a car again once it has driven away.
#include "game/city/city_feature.h"

namespace city {

class Fuel : public Feature {
 public:
  // A pump serves the same car again only once the car is this far away.
  static constexpr float kPumpReArmDistance = 30.f;

  using Feature::Feature;

  // Once per frame while the player drives a city car outside a parking test.
  void FuelAlerts();
  // Once per frame while the refuelling bar is shown.
  void RefillBar();
  // Once per frame: re-arms the last pump used once the current car is
  // kPumpReArmDistance or more from it.
  void PumpReArm();
};

}  // namespace city
