/*
 * Copies the active player vehicle's readings into public fields first and then into the wired
 * widgets, so the fields stay current with no widget set.
 */
#include "platform/vehicle/dashboard.h"

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/vehicle/car_controller.h"

namespace vehicle {

std::string Dashboard::GearLabel(int gear) {
  if (gear < 0) return "R";
  if (gear == 0) return "N";
  return std::to_string(gear);
}

void Dashboard::Update() {
  CarController* car = CarController::ActivePlayerVehicle(engine());
  hasVehicle = car != nullptr;
  // Without a vehicle only hasVehicle changes: the other fields and the widgets keep their last
  // readings.
  if (!car) return;
  speedKmh = car->speed();
  fuel = car->fuelTank;
  fuelFraction = car->fuelFraction();
  gear = car->currentGear();
  rpm = car->engineRpm();
  if (auto* t = speedText.get()) t->SetText(std::to_string(static_cast<int>(std::lround(speedKmh))));
  if (auto* t = gearText.get()) t->SetText(GearLabel(gear));
  if (auto* i = fuelBar.get()) i->SetFillAmount(fuelFraction);
  // A maxRpm of 0 gives an empty bar instead of a division by zero.
  if (auto* i = rpmBar.get()) i->SetFillAmount(car->maxRpm > 0.f ? rpm / car->maxRpm : 0.f);
}

}  // namespace vehicle
