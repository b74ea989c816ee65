#pragma once
// The name of a place on the map, carried by its icon: the objective line
// shows it once the player taps the icon for a route there.
#include <string>

#include "engine/core/behaviour.h"

class MarkerTxt : public engine::Behaviour {
 public:
  std::string txt;
};
