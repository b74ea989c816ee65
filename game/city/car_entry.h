#pragma once
// Getting in and out of the current car: control passes between the
// character and the car's controller -- cameras, HUD, minimap, the seated
// driver with his hands on the wheel, the car's sounds -- and several
// tutorial lessons hook into both moves.
#include "game/city/city_feature.h"

namespace city {

class CarEntry : public Feature {
 public:
  using Feature::Feature;

  void GetInCarBtn();
  void ExitCarBtn();
  // Puts the driver's hands on the current car's steering wheel.
  void SteeringIK();

 private:
  void TutorialHooksOnEntry();
};

}  // namespace city
