#pragma once
// Fuel: the low- and no-fuel alerts while driving, the refuelling bar, and
// the pump that serves a car again once it has driven away.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace engine {
class Text;
}
class Car_Col_Detection;

namespace city {

class Fuel : public Feature {
 public:
  // A pump serves the same car again only once the car is this far away.
  static constexpr float kPumpReArmDistance = 30.f;
  // Above this a pump turns the car away; an empty tank costs more to fill.
  static constexpr float kFullTank = 90.f;
  static constexpr int kEmptyTankPrice = 200;

  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // The refuelling a car set up when it stopped at a pump: the camera that
  // frames it, the attendant and the spot he walks back to afterwards.
  engine::Ref<engine::SceneObject> pumpCam;
  engine::Ref<engine::SceneObject> pumpGuy;
  engine::Ref<engine::Transform> pumpGuyStandingPos;
  // The price shown on the refill panel.
  engine::Ref<engine::Text> coinsPurchaseRefillTxt;

  // Hides the fuel alert (run a few seconds after it was shown).
  void FuelAlertTxtOff();

  // Once per frame while the player drives a city car outside a parking test.
  void FuelAlerts();
  // Once per frame while the refuelling bar is shown.
  void RefillBar();
  // Once per frame: re-arms the last pump used once the current car is
  // kPumpReArmDistance or more from it.
  void PumpReArm();

  // Rewarded-ad payouts: the refill offer fills the current car's tank; the
  // tow-truck offer sends the truck.
  void RefillWithAd();
  void CallTowTruckWithAd();

 private:
  // A car stopped at a pump: the refill panel with its price, the pump's
  // camera and the attendant at the filler.
  void EnterPump(Car_Col_Detection& car, engine::SceneObject& volume);
};

}  // namespace city
