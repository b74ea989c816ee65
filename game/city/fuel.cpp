#include "game/city/fuel.h"

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"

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

}  // namespace city
