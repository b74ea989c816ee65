#pragma once
// Settings of the vehicle package that hold for every car at once and keep
// their value across scene changes: how the touch screen steers (the mobile
// input mode) and which handling preset the cars drive with.
//
//   auto& s = vehicle::VehicleSettings::Of(engine);
//   s.mobileInputMode = vehicle::MobileInputMode::SteeringWheel;
//   s.SelectHandlingPreset(4);
//
// One instance per engine, on a hidden object of the persistent scene, so
// each test starts from the defaults.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace vehicle {

// How the player steers on a touch screen. The numbers are the package's
// mode codes.
enum class MobileInputMode {
  TouchScreen = 0,    // on-screen arrow and pedal buttons
  Tilt = 1,           // tilting the device (axis "Tilt")
  SteeringWheel = 2,  // the on-screen steering wheel
};

// How a car answers its inputs. Every value is a factor on the car's own
// tuning, so one preset suits every car.
struct HandlingPreset {
  std::string name;
  float steerAngle = 1.f;     // times the car's maxSteerAngle
  float steerSpeed = 1.f;     // times the car's steerSpeed (how fast the wheels turn)
  float grip = 1.f;           // share of sideways sliding the tyres remove per second, 0..1 scale of tyreGrip
  float highSpeedSteer = 0.4f;  // share of the steering angle left at top speed
  float brake = 1.f;          // times the car's brakeTorque
};

class VehicleSettings final : public engine::Component {
 public:
  static VehicleSettings& Of(engine::Engine& engine);

  // The package's presets, by index: 0 "Default", 1 "Sport", 2 "Drift",
  // 3 "Offroad", 4 "City".
  static const std::vector<HandlingPreset>& Presets();

  MobileInputMode mobileInputMode = MobileInputMode::TouchScreen;

  int handlingPreset() const { return handlingPreset_; }
  // False (and nothing changes) for an index outside the list.
  bool SelectHandlingPreset(int index);
  const HandlingPreset& preset() const { return Presets()[static_cast<size_t>(handlingPreset_)]; }

 private:
  int handlingPreset_ = 0;
};

}  // namespace vehicle
