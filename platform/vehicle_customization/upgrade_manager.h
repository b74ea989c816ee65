#pragma once
// The car's performance upgrades: engine, handling and brake, each a level
// from 0 to 5 held by a component of its own on children 0, 1 and 2 of the
// upgrade manager's object. The manager applies a component's level to the
// car's vehicle controller (UpgradeEngine, UpgradeHandling, UpgradeBrake)
// and keeps the level applied.
//
// Each level adds a share of the car's own value, taken the first time the
// manager meets the car, so applying a level again, or a lower one, gives
// the same car as before:
//   engine    engineTorque x (1 + 0.10 L), maxspeed x (1 + 0.06 L)
//   handling  tyreGrip x (1 + 0.12 L), steerSpeed x (1 + 0.06 L)
//   brake     brakeTorque x (1 + 0.15 L)
// so level 5 is 50% more torque and 30% more top speed, 60% more grip and
// 75% more braking.
#include "engine/core/behaviour.h"
#include "platform/vehicle_customization/loadout.h"

namespace vehicle {
class CarController;
}

namespace vehicle_customization {

struct UpgradeGains {
  static constexpr float kTorquePerLevel = 0.10f;
  static constexpr float kTopSpeedPerLevel = 0.06f;
  static constexpr float kGripPerLevel = 0.12f;
  static constexpr float kSteerSpeedPerLevel = 0.06f;
  static constexpr float kBrakePerLevel = 0.15f;
};

class EngineUpgrade : public engine::Behaviour {
 public:
  int engineLevel = 0;
};
class HandlingUpgrade : public engine::Behaviour {
 public:
  int handlingLevel = 0;
};
class BrakeUpgrade : public engine::Behaviour {
 public:
  int brakeLevel = 0;
};

class UpgradeManager : public engine::Behaviour {
 public:
  // Levels now on the car.
  int engineLevel = 0;
  int handlingLevel = 0;
  int brakeLevel = 0;

  // The components on children 0, 1 and 2 (null when missing).
  EngineUpgrade* GetEngineUpgrade() const;
  HandlingUpgrade* GetHandlingUpgrade() const;
  BrakeUpgrade* GetBrakeUpgrade() const;

  // Each puts its component's level (kept within 0..5) on the car.
  void UpgradeEngine();
  void UpgradeHandling();
  void UpgradeBrake();

  // The loadout's three levels to the components and the car.
  void Apply(const Loadout& loadout);

 private:
  vehicle::CarController* Car();
  template <class T>
  T* Child(int index) const;

  bool haveFactory_ = false;
  float torque_ = 0, topSpeed_ = 0, grip_ = 0, steerSpeed_ = 0, brake_ = 0;
};

}  // namespace vehicle_customization
