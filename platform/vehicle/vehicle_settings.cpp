#include "platform/vehicle/vehicle_settings.h"

#include "platform/common/library_host.h"

namespace vehicle {

VehicleSettings& VehicleSettings::Of(engine::Engine& engine) {
  return platform::HostedLibrary<VehicleSettings>(engine, "VehicleSettings");
}

const std::vector<HandlingPreset>& VehicleSettings::Presets() {
  // name, steer angle, steer speed, grip, steering left at top speed, brakes
  static const std::vector<HandlingPreset> presets = {
      {"Default", 1.f, 1.f, 1.f, 0.4f, 1.f},
      {"Sport", 1.f, 1.3f, 1.2f, 0.35f, 1.2f},
      {"Drift", 1.15f, 1.2f, 0.25f, 0.5f, 0.9f},
      {"Offroad", 1.f, 0.8f, 0.8f, 0.45f, 0.9f},
      // Easy-going for town streets: gentler wheels, steering kept at speed.
      {"City", 0.9f, 1.f, 1.f, 0.5f, 1.1f},
  };
  return presets;
}

bool VehicleSettings::SelectHandlingPreset(int index) {
  if (index < 0 || index >= static_cast<int>(Presets().size())) return false;
  handlingPreset_ = index;
  return true;
}

}  // namespace vehicle
