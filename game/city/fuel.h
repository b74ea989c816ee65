#pragma once
// Fuel: the pump that offers a refill to a car stopped at it and serves the
// same car again once it has driven away, the refill and tow-truck offers'
// ad payouts, and the fuel alert.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/city/city_feature.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class Car_Col_Detection;

namespace city {

class Fuel : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;
  void RegisterPayouts(CityPayouts& payouts) override;

  // The refill offer with its price, the refuelling bar and its fill.
  engine::Ref<engine::SceneObject> refillPetrolPanel;
  engine::Ref<engine::Text> coinsPurchaseRefillTxt;
  engine::Ref<engine::SceneObject> refillingBarImage;
  engine::Ref<engine::Image> RefillBarFillAmount;
  // The tow truck: the button offered on an empty tank and its offer panel.
  engine::Ref<engine::SceneObject> callTowTruckBtn;
  engine::Ref<engine::SceneObject> callTowTruckPanel;
  // The fuel alert over the driving HUD.
  engine::Ref<engine::Text> alertTxt;
  // A tow truck has been called and the car not refuelled since.
  bool isTowTruckCall = false;
  // The pump trigger last used, closed until the car has driven off.
  engine::Ref<engine::SceneObject> refillCollider;
  // The refuelling a car set up when it stopped at a pump: the camera that
  // frames it, the attendant and the spot he walks back to afterwards.
  engine::Ref<engine::SceneObject> pumpCam;
  engine::Ref<engine::SceneObject> pumpGuy;
  engine::Ref<engine::Transform> pumpGuyStandingPos;

  // Hides the fuel alert (run a few seconds after it was shown).
  void FuelAlertTxtOff();

  // Once per frame: re-arms the last pump used once the current car is
  // far enough from it.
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
