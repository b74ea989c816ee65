#include "game/city/fuel.h"

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/shown.h"
#include "engine/media/animator.h"
#include "engine/ui/image.h"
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

// What fuel is tuned by, and what it tells the driver.
constexpr struct {
  // A pump serves the same car again only once the car is this far away.
  float pumpReArmDistance = 30.f;
  // Above this a pump turns the car away; an empty tank costs more to fill.
  float fullTank = 90.f;
  int emptyTankPrice = 200;
  // How long the turned-away message stays up.
  float alertTime = 3.f;
  std::string_view enoughFuel = "YOU'VE ENOUGH FUEL";
  // A full tank, as the store keeps it.
  float fullLevel = 100.f;
} kFuel;

using engine::SetShown;
}  // namespace

void Fuel::RegisterVolumes(VolumeTable& table) {
  table.OnCar("Pump", [this](Car_Col_Detection& car, engine::SceneObject& v) { EnterPump(car, v); });
}

void Fuel::EnterPump(Car_Col_Detection& car, engine::SceneObject& v) {
  vehicle::CarController* controller = car.carController.get();
  if (!controller) return;
  engine::Text* alert = alertTxt.get();
  if (controller->fuelTank > kFuel.fullTank) {
    if (alert) {
      alert->SetText(std::string(kFuel.enoughFuel));
      alert->gameObject()->SetActive(true);
    }
    gm.Invoke("FuelAlertTxtOff", kFuel.alertTime);
    return;
  }
  auto* pump = v.GetComponent<PumpCollider>();
  gm.HideRewardPopups();
  if (alert) alert->gameObject()->SetActive(false);
  if (engine::Transform* area = v.transform()->parent()) {
    refillCollider = area->gameObject();
    area->gameObject()->SetActive(false);
  }
  gm.DrivingHud(false);
  car.SetControllerEnabled(false);
  car.SetKinematic(true);
  if (pump && pump->carPosPoint) car.PlaceAt(*pump->carPosPoint);

  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(refillPetrolPanel, true);
  GameManager::SetShown(gm.cashCanvas, true);
  SetShown(gm.CashChild(city::layout::kCashChildCash), true);
  SetShown(gm.CashChild(city::layout::kCashChildExperience), false);

  car.carRefillPrice = controller->fuelTank <= 0.f ? kFuel.emptyTankPrice : Car_Col_Detection::kRefillPrice;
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


void Fuel::FuelAlertTxtOff() {
  if (engine::Text* alert = alertTxt.get()) alert->gameObject()->SetActive(false);
}

void Fuel::PumpReArm() {
  engine::SceneObject* pump = refillCollider.get();
  engine::SceneObject* car = gm.car.get();
  if (!pump || !car) return;
  if (engine::Vector3::Distance(car->transform()->position(), pump->transform()->position()) < kFuel.pumpReArmDistance)
    return;
  pump->SetActive(true);
  refillCollider.reset();
}

void Fuel::RefillWithAd() {
  GameManager::SetShown(refillPetrolPanel, false);
  engine::SceneObject* car = gm.car.get();
  if (!car) return;
  if (vehicle::CarController* c = GameManager::ControllerOf(car)) c->Refuel();
  if (CarCustomizationProcess* r = GameManager::RecordOf(car))
    gm.prefs().SetFloat(keys::CarFuel(r->car_Index), kFuel.fullLevel);
}

void Fuel::CallTowTruckWithAd() {
  GameManager::SetShown(callTowTruckPanel, false);
  isTowTruckCall = true;
}

void Fuel::RegisterPayouts(CityPayouts& payouts) {
  namespace placement = analytics_events::ad_placement;
  payouts.Register(
      gm, reward_order::kRefuel, placement::kFuelRefilling, [this] { return GameManager::IsShown(refillPetrolPanel); },
      [this] { RefillWithAd(); });
  payouts.Register(
      gm, reward_order::kTowTruck, placement::kTowTruckOn, [this] { return GameManager::IsShown(callTowTruckPanel); },
      [this] { CallTowTruckWithAd(); });
}

}  // namespace city
