/*
 * Turns upgrade levels into car values by multiplying saved base values, not the car's current
 * ones. Each upgrade takes the level from its child component, clamps it, writes it back to the
 * component and the manager, then sets the car's fields. Apply fills the components first and then
 * runs the same three steps.
 */
#include "platform/vehicle_customization/upgrade_manager.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "platform/vehicle/car_controller.h"

namespace vehicle_customization {

namespace {
int Level(int level) { return std::clamp(level, 0, kMaxUpgradeLevel); }
float Gain(float perLevel, int level) { return 1.f + perLevel * static_cast<float>(level); }
}  // namespace

template <class T>
T* UpgradeManager::Child(int index) const {
  engine::SceneObject* o = gameObject()->GetChild(index);
  return o ? o->GetComponent<T>() : nullptr;
}

EngineUpgrade* UpgradeManager::GetEngineUpgrade() const { return Child<EngineUpgrade>(0); }
HandlingUpgrade* UpgradeManager::GetHandlingUpgrade() const { return Child<HandlingUpgrade>(1); }
BrakeUpgrade* UpgradeManager::GetBrakeUpgrade() const { return Child<BrakeUpgrade>(2); }

vehicle::CarController* UpgradeManager::Car() {
  auto* car = gameObject()->GetComponentInParent<vehicle::CarController>();
  // The base values are read once, before the first write to the car; a later read would pick up
  // upgraded numbers and compound the gain.
  if (car && !haveFactory_) {
    torque_ = car->engineTorque;
    topSpeed_ = car->maxspeed;
    grip_ = car->tyreGrip;
    steerSpeed_ = car->steerSpeed;
    brake_ = car->brakeTorque;
    haveFactory_ = true;
  }
  return car;
}

void UpgradeManager::UpgradeEngine() {
  auto* c = GetEngineUpgrade();
  auto* car = Car();
  if (!c || !car) return;
  engineLevel = c->engineLevel = Level(c->engineLevel);
  // A base torque of 400 gives 520 at level 3, and going back to level 1 gives 440.
  car->engineTorque = torque_ * Gain(UpgradeGains::kTorquePerLevel, engineLevel);
  car->maxspeed = topSpeed_ * Gain(UpgradeGains::kTopSpeedPerLevel, engineLevel);
}

void UpgradeManager::UpgradeHandling() {
  auto* c = GetHandlingUpgrade();
  auto* car = Car();
  if (!c || !car) return;
  handlingLevel = c->handlingLevel = Level(c->handlingLevel);
  car->tyreGrip = grip_ * Gain(UpgradeGains::kGripPerLevel, handlingLevel);
  car->steerSpeed = steerSpeed_ * Gain(UpgradeGains::kSteerSpeedPerLevel, handlingLevel);
}

void UpgradeManager::UpgradeBrake() {
  auto* c = GetBrakeUpgrade();
  auto* car = Car();
  if (!c || !car) return;
  brakeLevel = c->brakeLevel = Level(c->brakeLevel);
  car->brakeTorque = brake_ * Gain(UpgradeGains::kBrakePerLevel, brakeLevel);
}

void UpgradeManager::Apply(const Loadout& loadout) {
  // Levels go in unclamped; the Upgrade calls below clamp them, so a loadout level of 9 ends as 5.
  if (auto* c = GetEngineUpgrade()) c->engineLevel = loadout.engineLevel;
  if (auto* c = GetHandlingUpgrade()) c->handlingLevel = loadout.handlingLevel;
  if (auto* c = GetBrakeUpgrade()) c->brakeLevel = loadout.brakeLevel;
  UpgradeEngine();
  UpgradeHandling();
  UpgradeBrake();
}

}  // namespace vehicle_customization
