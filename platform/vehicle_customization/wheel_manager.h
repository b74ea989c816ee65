#pragma once
// The car's wheels from the package's wheel set (ChangeableWheels): wheel i
// gives the car's four wheel objects that model's tyre and rim. -1 is the
// car's own wheels, which stay as built.
#include <vector>

#include "engine/core/behaviour.h"
#include "platform/vehicle/wheel_model.h"
#include "platform/vehicle_customization/loadout.h"

namespace vehicle_customization {

// The package's wheel set, the same for every car; the last is the look
// the cars are built with.
const std::vector<vehicle::WheelModel>& ChangeableWheels();

class WheelManager : public engine::Behaviour {
 public:
  // False (and nothing changes) for an index outside the set or a car
  // without a vehicle controller.
  bool ChangeWheels(int index);
  int currentWheel() const { return current_; }
  void Apply(const Loadout& loadout);

 private:
  int current_ = -1;
};

}  // namespace vehicle_customization
