#include "game/city/fuel.h"

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"

namespace city {

void Fuel::FuelAlerts() {}

void Fuel::FuelAlertTxtOff() {
  if (engine::Text* alert = gm.alertTxt.get()) alert->gameObject()->SetActive(false);
}

void Fuel::RefillBar() {}

void Fuel::PumpReArm() {
  engine::SceneObject* pump = gm.refillCollider.get();
  engine::SceneObject* car = gm.car.get();
  if (!pump || !car) return;
  if (engine::Vector3::Distance(car->transform()->position(), pump->transform()->position()) < kPumpReArmDistance)
    return;
  pump->SetActive(true);
  gm.refillCollider.reset();
}

void Fuel::RefillWithAd() {
  GameManager::SetShown(gm.refillPetrolPanel, false);
  engine::SceneObject* car = gm.car.get();
  if (!car) return;
  if (vehicle::CarController* c = GameManager::ControllerOf(car)) c->Refuel();
  if (CarCustomizationProcess* r = GameManager::RecordOf(car))
    gm.prefs().SetFloat(keys::CarFuel(r->car_Index), 100.f);
}

void Fuel::CallTowTruckWithAd() {
  GameManager::SetShown(gm.callTowTruckPanel, false);
  gm.isTowTruckCall = true;
}

}  // namespace city
