#pragma once
// One dealership parking slot: where a car parked in it stands, and whether
// a car already holds it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class ParkingSlot : public engine::Component {
 public:
  engine::Ref<engine::Transform> point;
  bool isOccupied = false;
};
