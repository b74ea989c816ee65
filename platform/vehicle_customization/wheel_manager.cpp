/*
 * Holds a fixed wheel table and puts one of its entries on the car this object belongs to.
 * ChangeWheels checks the index and finds the controller before it touches anything, so current_
 * moves only once the car has been given the wheels.
 */
#include "platform/vehicle_customization/wheel_manager.h"

#include "engine/core/scene_object.h"
#include "platform/vehicle/car_controller.h"

namespace vehicle_customization {

using engine::Color;
using engine::PrimitiveType;

const std::vector<vehicle::WheelModel>& ChangeableWheels() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. A loadout names a wheel by its position here, so reordering the entries would change
  // what an existing index means.
  static const std::vector<vehicle::WheelModel> kWheels = {
      {"Chrome", PrimitiveType::Cylinder, Color(0.06f, 0.06f, 0.06f), PrimitiveType::Cylinder, Color(0.92f, 0.92f, 0.95f), 0.72f, 0.28f, 0.70f},
      {"Gold", PrimitiveType::Cylinder, Color(0.07f, 0.07f, 0.07f), PrimitiveType::Cylinder, Color(0.95f, 0.72f, 0.1f), 0.72f, 0.28f, 0.68f},
      {"Black Sport", PrimitiveType::Cylinder, Color(0.05f, 0.05f, 0.05f), PrimitiveType::Cylinder, Color(0.15f, 0.15f, 0.17f), 0.74f, 0.30f, 0.72f},
      {"Red Racing", PrimitiveType::Cylinder, Color(0.06f, 0.06f, 0.06f), PrimitiveType::Cylinder, Color(0.8f, 0.05f, 0.05f), 0.74f, 0.30f, 0.66f},
      {"Blue Star", PrimitiveType::Cylinder, Color(0.06f, 0.06f, 0.06f), PrimitiveType::Cylinder, Color(0.1f, 0.35f, 0.9f), 0.72f, 0.28f, 0.66f},
      {"Off-road", PrimitiveType::Cylinder, Color(0.12f, 0.1f, 0.08f), PrimitiveType::Cylinder, Color(0.45f, 0.45f, 0.4f), 0.82f, 0.34f, 0.52f},
      {"Low Profile", PrimitiveType::Cylinder, Color(0.05f, 0.05f, 0.05f), PrimitiveType::Cylinder, Color(0.85f, 0.85f, 0.88f), 0.76f, 0.32f, 0.80f},
      // The wheels the cars are built with, last.
      {"Stock", PrimitiveType::Cylinder, Color(0.08f, 0.08f, 0.08f), PrimitiveType::Cylinder, Color(0.3f, 0.3f, 0.32f), 0.70f, 0.26f, 0.55f},
  };
  return kWheels;
}

bool WheelManager::ChangeWheels(int index) {
  const auto& set = ChangeableWheels();
  // With eight entries, 7 is the last index accepted and 8 is refused.
  if (index < 0 || index >= static_cast<int>(set.size())) return false;
  auto* car = gameObject()->GetComponentInParent<vehicle::CarController>();
  if (!car) return false;
  car->ChangeWheels(set[static_cast<size_t>(index)]);
  current_ = index;
  return true;
}

void WheelManager::Apply(const Loadout& loadout) {
  // A negative wheel skips the call, so neither the car nor current_ changes.
  if (loadout.wheel >= 0) ChangeWheels(loadout.wheel);
}

}  // namespace vehicle_customization
