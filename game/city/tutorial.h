#pragma once
// The guided tutorial's lessons beyond where the city resumes them: the
// hints that follow the player's actions, and the timed sequences between
// lessons.
#include "game/city/city_feature.h"

namespace city {

class Tutorial : public Feature {
 public:
  using Feature::Feature;

  // The map lesson's sequence of the map icons.
  void MapIconsTutorial();
  // Closing the map during its lesson: the map goes, the wallet bar comes
  // back and the map-icons sequence runs.
  void Tut_FadeOn();
};

}  // namespace city
