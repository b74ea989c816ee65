#pragma once
// Fuel: every city car burns its tank while driven (the vehicle controller
// burns in proportion to the throttle). The city warns at 20 and below
// ("LOW FUEL"); an empty tank blocks driving ("NO FUEL") and offers the tow
// truck. At a pump (a car arriving with 90 or less) the player pays the
// refill price (200 for an empty tank, 120 otherwise) or watches an ad; the
// refuelling bar then fills at a speed set by how empty the tank is, and
// only a full bar fills the tank to 100. The pump serves the same car again
// once it has driven 30 units away.
//
// The tow truck: called from the empty car, paid 200 or by an ad (at once
// and paid while its lesson is not done). The truck itself, its drive to
// the car and to a gas station, is TowTruck's (tow_truck.h); its delivery
// starts the refuelling bar here without the price panel.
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
  // Where the refuelling lesson sends the car.
  engine::Ref<engine::Transform> gasStationDestination;

  // ---- buttons
  void CoinsPurchaseRefillBtn();
  void WatchAdForRefillBtn();
  void CallTowTrucnButton();
  void CoinsPurchaseTowTruckBtn();
  void WatchAdForTowTruckBtn();
  // The refuelling lesson: the current car down to 20 and the map's route
  // to the gas station.
  void Tut_GasStationDestinationON();

  // Hides the fuel alert (run a few seconds after it was shown).
  void FuelAlertTxtOff();
  // The car is handed back after a full bar (run 1 s after it).
  void PetrolRefilled();

  // ---- once per frame, from the city's loop
  void FuelAlerts();
  void RefillBar(float dt);
  // Re-arms the last pump used once the current car is far enough from it.
  void PumpReArm();

  // Starts the refuelling bar from empty (a paid refill, an ad's, or the
  // tow truck's delivery).
  void StartRefillBar();
  // The bar's fill per second at tank level `fuel`.
  static float RefillRate(float fuel);

  // Rewarded-ad payouts: the refill offer starts the bar; the tow-truck
  // offer sends the truck.
  void RefillWithAd();
  void CallTowTruckWithAd();

 private:
  // A car stopped at a pump: the refill panel with its price, the pump's
  // camera and the attendant at the filler.
  void EnterPump(Car_Col_Detection& car, engine::SceneObject& volume);
  void DispatchTowTruck();
  float fill_ = 0.f;
  bool filled_ = false;
};

}  // namespace city
