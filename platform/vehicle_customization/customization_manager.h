#pragma once
// The toolkit's customization manager: the operations a shop runs on the
// car being customized (its current vehicle), and the five buy buttons the
// shops show and bind. Each operation changes the car at once and records
// the change in the vehicle's loadout; changing wheels also saves it, as the
// package does. A missing vehicle or component leaves the operation undone
// with one log line.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/vehicle/wheel_model.h"
#include "platform/vehicle_customization/loadout_holder.h"

namespace engine {
class Button;
}

namespace vehicle_customization {

class CustomizationManager : public engine::Behaviour {
 public:
  engine::Ref<LoadoutHolder> currentVehicle;

  engine::Ref<engine::Button> buyColorBtn;
  engine::Ref<engine::Button> buyWheelBtn;
  engine::Ref<engine::Button> buyCustomizeBtn;
  engine::Ref<engine::Button> buyUpgradesBtn;
  engine::Ref<engine::Button> buySpoilersBtn;

  LoadoutHolder* CurrentVehicle() const { return currentVehicle.get(); }
  void SetCurrentVehicle(LoadoutHolder* holder) { currentVehicle = holder; }

  // The body colour (records `paint`).
  void Paint(engine::Color color);
  // Wheel `index` of the package's set (records `wheel`, saves).
  void ChangeWheels(int index);
  // Each kind's component level onto the car (records the level).
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBrake();
  // Spoiler `index` (-1: none; records `spoiler`).
  void Spoiler(int index);
  // Siren `index` (-1: none; records `siren`).
  void Siren(int index);

  const std::vector<vehicle::WheelModel>& changeableWheels() const;

 private:
  LoadoutHolder* Vehicle(const char* operation);
};

}  // namespace vehicle_customization
