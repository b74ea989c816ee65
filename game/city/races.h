#pragma once
// Races and stunt levels started from the city's challenge points, and the
// level pickers the challenge entrances open.
#include "game/city/city_feature.h"

namespace city {

class Races : public Feature {
 public:
  using Feature::Feature;

  // The level pickers a car stopped at a challenge entrance opens.
  void ShowParkingSelection();
  void ShowStuntSelection();
};

}  // namespace city
