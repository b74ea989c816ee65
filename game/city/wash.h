#pragma once
// The car wash: a car that drives into the wash station's volume is offered
// the paid wash; the brushes, the payment and the clean car follow.
#include "game/city/city_feature.h"

class Car_Col_Detection;

namespace city {

class Wash : public Feature {
 public:
  using Feature::Feature;

  // The car has stopped in the station's volume (already switched off until
  // the car drives away).
  void WashOn(Car_Col_Detection& car);
};

}  // namespace city
