#pragma once
// The customization garage loaded the way the city sends the player there:
// the ad layer's services first, the hand-over keys stored ("GarageCar",
// "ComesFromGarage", the return point), then "Garage". Readers for the car
// on show and its parts, and the player's drive onto the spot by the
// controls.
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"

namespace testing_support {

class GarageHarness : public CityHarness {
 public:
  // Sent from the city with car `car`; the customization lesson done
  // unless `lessonDone` is false.
  void Visit(int car, bool lessonDone = true) {
    prefs().SetInt(keys::GarageCar, car);
    prefs().SetInt(keys::ComesFromGarage, 1);
    if (lessonDone) prefs().SetInt(keys::Tut_Customize, 1);
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("Garage"));
    Tick(0.1);
  }
  // The game launched (the ad layer up, the main menu reached), then sent
  // to the garage.
  void LaunchThenVisit(int car) {
    prefs().SetInt(keys::ProfileSubmitted, 1);
    ASSERT_TRUE(Load("Startup"));
    Tick(10);
    ASSERT_EQ(SceneName(), "MainMenu");
    prefs().SetInt(keys::GarageCar, car);
    prefs().SetInt(keys::ComesFromGarage, 1);
    prefs().SetInt(keys::Tut_Customize, 1);
    ASSERT_TRUE(Load("Garage"));
    Tick(0.1);
  }
  GarageManager& gm() { return *GarageManager::Instance(engine()); }
  engine::SceneObject* Shown() { return gm().car.get(); }
  vehicle::CarController* Controller() { return Shown()->GetComponent<vehicle::CarController>(); }
  CustomizationApplier* Applier() { return Shown()->GetComponent<CustomizationApplier>(); }
  engine::Color BodyColor() {
    return Shown()->Find("Body")->GetComponent<engine::MeshRenderer>()->color();
  }
  // The player drives the car onto the customization spot by the
  // controls, and the mode's fade runs through.
  void DriveOntoTheSpot() {
    ASSERT_TRUE(RunScript("drive-to **/CustomizationTrigger/locationTarget 20\n", "onto the spot").ok());
    Tick(4.0);
  }
  bool InCustomizationMode() { return IsShown("**/modificationCanvas/shopPanels"); }
};

}  // namespace testing_support
