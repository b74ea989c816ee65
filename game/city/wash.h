#pragma once
// The car wash. A car driven into the station's volume is taken out of the
// driver's hands and put in the bay behind a fade; the wash panel's one
// button pays 1000 and plays the wash: the attendant presses the machine's
// button, water and brushes run for 10 seconds while the car's dirt fades,
// and the car stands clean and sparkling until it is handed back. The price
// is added to the car's value, washed clean or not.
//
//   drive in -> (1) car in the bay -> (1) fade back -> (1) panel
//   WashBtn  -> (1.2) button in -> (0.5) brushes and water -> (10)
//            -> (1.8) button out -> (0.5) clean        = 14 s
//   AfterWash -> (2) fade -> (1) bay camera off -> (0.5) fade back -> (1)
//            -> the car is the driver's again          = 4.5 s
//
// During the tutorial, until the customization lesson is done, the car
// stays without driver control after the wash: the lesson takes over
// (CarWashed). Too little cash shows the insufficient-cash panel; its OK
// (or the panel going by an ad) takes the car out of the bay unwashed.
//
// The station serves a car again only once that car has been more than 30
// units away from it (StationReArm, every frame).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

class Car_Col_Detection;

namespace city {

// The station's parts, on its trigger volume (whose first child is where
// the car stands in the bay).
class CarWashShop : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> waterParticles;
  engine::Ref<engine::SceneObject> camera;
  engine::Ref<engine::SceneObject> allBrushes;
  std::vector<engine::Ref<engine::SceneObject>> brushes;
  engine::Ref<engine::SceneObject> sparkleParticle;
  // Animator parameters "IsIdle", "IsButtonPress".
  engine::Ref<engine::SceneObject> carWasherCharacter;
  engine::Ref<engine::SceneObject> button;
};

class Wash : public Feature {
 public:
  using Feature::Feature;

  void RegisterVolumes(VolumeTable& table) override;

  // The panel that tells the player the wash is locked.
  engine::Ref<engine::SceneObject> carWashLock;
  // The wash panel and its one button (its third child a pointing hand).
  engine::Ref<engine::SceneObject> carWashPanel;
  engine::Ref<engine::SceneObject> washButton;
  // The OK of the insufficient-cash panel while the wash refused a car.
  engine::Ref<engine::SceneObject> carWashPanel_InsufficiantCash_OkBtn;

  // The car entered the station `volume`.
  void WashOn(Car_Col_Detection& car, engine::SceneObject& volume);
  // The wash button: pay and wash, or refuse.
  void WashBtn();
  // The insufficient-cash panel's OK while the wash refused the car.
  void InsufficiantCast_OkBtn();

  // Once per frame: a station a car left more than 30 units behind is
  // switched on again.
  void StationReArm();

  // The car being served, or null; whether the brushes run now.
  Car_Col_Detection* servedCar() const { return car_.get(); }
  bool busy() const { return busy_; }

 private:
  engine::Routine Entry(engine::Ref<Car_Col_Detection> car, engine::Ref<engine::SceneObject> station);
  engine::Routine Washing(engine::Ref<Car_Col_Detection> car);
  engine::Routine AfterWash(engine::Ref<Car_Col_Detection> car);
  engine::Routine Refused(engine::Ref<Car_Col_Detection> car);
  engine::Routine LeaveUnwashed(engine::Ref<Car_Col_Detection> car, bool panelStillShown);
  CarWashShop* Shop() const;
  void TakeControl(Car_Col_Detection& car, bool driver);
  void Fade(bool in);
  void BayCamera(bool on);
  void Attendant(bool pressing);
  void CloseBay();

  engine::Ref<Car_Col_Detection> car_;
  engine::Ref<engine::SceneObject> station_;
  bool busy_ = false;
  bool refused_ = false;
  bool okPressed_ = false;
};

}  // namespace city
