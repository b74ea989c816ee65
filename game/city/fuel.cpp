#include "game/city/fuel.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/shown.h"
#include "engine/media/animator.h"
#include "engine/ui/text.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/pump_collider.h"
#include "game/cars/volume_table.h"
#include "game/city/city_layout.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "game/ads/analytics_events.h"
#include "game/state/reward_manager.h"

namespace city {

namespace {
constexpr float kFuelAlertTime = 3.f;
using engine::SetShown;
}  // namespace

void Fuel::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Pump", [this](Car_Col_Detection& car, engine::SceneObject& v) { EnterPump(car, v); });
}

void Fuel::EnterPump(Car_Col_Detection& car, engine::SceneObject& v) {
  vehicle::CarController* controller = car.carController.get();
  if (!controller) return;
  engine::Text* alert = gm.alertTxt.get();
  if (controller->fuelTank > kFullTank) {
    if (alert) {
      alert->SetText("YOU'VE ENOUGH FUEL");
      alert->gameObject()->SetActive(true);
    }
    gm.Invoke("FuelAlertTxtOff", kFuelAlertTime);
    return;
  }
  auto* pump = v.GetComponent<PumpCollider>();
  gm.HideRewardPopups();
  if (alert) alert->gameObject()->SetActive(false);
  if (engine::Transform* area = v.transform()->parent()) {
    gm.refillCollider = area->gameObject();
    area->gameObject()->SetActive(false);
  }
  gm.DrivingHud(false);
  car.SetControllerEnabled(false);
  car.SetKinematic(true);
  if (pump && pump->carPosPoint) car.PlaceAt(*pump->carPosPoint);

  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.refillPetrolPanel, true);
  GameManager::SetShown(gm.cashCanvas, true);
  SetShown(gm.CashChild(city::layout::kCashChildCash), true);
  SetShown(gm.CashChild(city::layout::kCashChildExperience), false);

  car.carRefillPrice = controller->fuelTank <= 0.f ? kEmptyTankPrice : Car_Col_Detection::kRefillPrice;
  if (coinsPurchaseRefillTxt) coinsPurchaseRefillTxt->SetText(std::to_string(car.carRefillPrice));

  GameManager::SetShown(gm.carCam, false);
  if (pump) {
    pumpCam = pump->cam;
    SetShown(pump->cam.get(), true);
    if (engine::SceneObject* guy = pump->pumpGuy.get()) {
      if (auto* anim = guy->GetComponentInChildren<engine::Animator>(true)) {
        anim->SetBool("IsIdle", false);
        anim->SetBool("IsFilling", true);
      }
      if (engine::Transform* at = pump->pumpGuyFillingPosPoint.get())
        guy->transform()->SetPositionAndRotation(at->position(), at->rotation());
      pumpGuy = guy;
      pumpGuyStandingPos = pump->pumpGuyStandingPosPoint;
    }
  }
  if (gm.prefs().GetInt(keys::Tut_GasRefill) != 1) {
    if (alert) alert->gameObject()->SetActive(false);
    GameManager::SetShown(gm.instructionPanel, false);
    if (gm.instructionText) gm.instructionText->gameObject()->SetActive(false);
  }
}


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

void Fuel::RegisterPayouts(CityPayouts& payouts) {
  namespace placement = analytics_events::ad_placement;
  payouts.Register(
      gm, reward_order::kRefuel, placement::kFuelRefilling, [this] { return GameManager::IsShown(gm.refillPetrolPanel); },
      [this] { RefillWithAd(); });
  payouts.Register(
      gm, reward_order::kTowTruck, placement::kTowTruckOn, [this] { return GameManager::IsShown(gm.callTowTruckPanel); },
      [this] { CallTowTruckWithAd(); });
}

}  // namespace city
