// Getting in and out of a car in the city, as the player does it: walking up
// to a bought car and tapping GET IN, then EXIT; the car's own sound rig,
// the sell lesson's exit at the office, the put-on-sale offer only for a
// car parked in a slot, and the reset of a stuck car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/car_entry.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/city_harness.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector3;

class City : public testing_support::CityHarness {
 public:
  // Buys car i (as the dealing leaves it) and gets in through the button.
  void GetIn(int i, bool parked = false) {
    Record(i)->isCarPurchased = true;
    Record(i)->isCarParked = parked;
    WalkUpTo(i);
    ASSERT_TRUE(Click("**/getIncarButton"));
    Tick(0.05);
  }
  bool Driving(int i) {
    return IsShown("**/playerInCar") && !gm().player->activeSelf() && IsShown("**/carCam") &&
           !IsShown("**/playerCam") && IsShown("**/car_canvas") && !IsShown("**/fp_Canvas") &&
           vehicle::CarController::ActivePlayerVehicle(engine()) == Controller(i) && !Controller(i)->isKinematic();
  }
  bool OnFoot() {
    return !IsShown("**/playerInCar") && gm().player->activeSelf() && !IsShown("**/carCam") &&
           IsShown("**/playerCam") && !IsShown("**/car_canvas") && IsShown("**/fp_Canvas") &&
           vehicle::CarController::ActivePlayerVehicle(engine()) == nullptr;
  }
};

// ---- getting in ------------------------------------------------------------------------

TEST(GetInCar, ControlPassesToTheCarWithItsOwnAudioGroup) {
  City c;
  c.FinishTutorial();
  c.Enter();
  c.GetIn(3);
  EXPECT_TRUE(c.Driving(3));
  EXPECT_EQ(c.gm().player->parent(), c.Car(3));
  EXPECT_EQ(c.gm().carSound.get(), c.Car(3)->Find("All Audio Sources"));
  EXPECT_TRUE(c.gm().carSound->activeSelf());
  EXPECT_FALSE(c.gm().carEntry().ignoreCarReset);
  // The hands are on this car's wheel.
  EXPECT_EQ(c.gm().carEntry().playerInCar_RightHand->parent(), c.Controller(3)->steeringWheel.get());
}

TEST(GetInCar, ACarWithItsOwnSoundRigKeepsTheStoredAudioGroup) {
  City c;
  c.FinishTutorial();
  c.Enter();
  CarCustomizationProcess* r = c.Record(3);
  engine::SceneObject* rig = c.Car(3)->CreateChild("rc2");
  rig->SetActive(false);
  r->isUsingRc2 = true;
  r->rc2 = rig;
  // The group of the car driven before.
  engine::SceneObject* previous = c.Car(5)->Find("All Audio Sources");
  c.gm().carSound = previous;

  c.GetIn(3);
  EXPECT_TRUE(c.Driving(3));
  EXPECT_EQ(c.gm().carSound.get(), previous);
  EXPECT_TRUE(previous->activeSelf());
  EXPECT_FALSE(c.Car(3)->Find("All Audio Sources")->activeSelf());
  EXPECT_TRUE(rig->activeSelf());

  ASSERT_TRUE(c.Click("**/exitCarButton"));
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_FALSE(previous->activeSelf());
}

// ---- getting out -----------------------------------------------------------------------

struct ExitCase {
  const char* name;
  bool parked;
  bool putOnSale;
};
const ExitCase kExitCases[] = {{"ParkedInASlot", true, true}, {"OutsideAnySlot", false, false}};

class ExitCar : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCar, ThePlayerStandsAtTheExitPointAndOnlyASlotOffersTheSale) {
  City c;
  c.FinishTutorial();
  c.Enter();
  c.GetIn(3, GetParam().parked);
  ASSERT_TRUE(c.Click("**/exitCarButton"));
  c.Tick(0.05);
  EXPECT_TRUE(c.OnFoot());
  EXPECT_EQ(c.gm().player->parent(), nullptr);
  EXPECT_TRUE(c.Controller(3)->isKinematic());
  EXPECT_FALSE(c.Controller(3)->enabled());
  const Vector3 d = c.gm().player->transform()->position() - c.Record(3)->carExitPoint->position();
  EXPECT_LT(std::hypot(d.x, d.z), 0.3f);
  EXPECT_EQ(c.IsShown("**/putItOnSaleButton"), GetParam().putOnSale);
  // The car stays the current one for the next get-in.
  EXPECT_EQ(c.gm().car.get(), c.Car(3));
}

INSTANTIATE_TEST_SUITE_P(CarEntry, ExitCar, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExitCarDuringTheSellLesson, TakesThePlayerToTheOfficeAndTheCarToItsSpot) {
  City c;
  c.FinishLessonsBefore(keys::Tut_SellCar);
  c.Enter();
  GameManager& gm = c.gm();
  gm.car = c.Car(9);
  // The stunt lesson's hook hides the driving HUD, so no exit button shows:
  // the lesson leaves through the controller.
  gm.GetInCarBtn();
  c.Tick(0.05);
  gm.ExitCarBtn();
  c.Tick(0.05);
  const Vector3 office = gm.ofc_SpawnPoint->position();
  const Vector3 d = gm.player->transform()->position() - office;
  EXPECT_LT(std::hypot(d.x, d.z), 0.1f);
  const Vector3 spot = c.Record(9)->tut_AfterBuyGaragePoint->position();
  const Vector3 carD = c.Car(9)->transform()->position() - spot;
  EXPECT_LT(std::hypot(carD.x, carD.z), 0.1f);
  EXPECT_TRUE(c.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(c.TextOf("**/tut_instructionBGText"),
            "NOW LET'S SELL YOUR CAR. GO NEAR TO THE CAR & PRESS PUT IT ON SALE.");
  EXPECT_TRUE(c.IsShown("**/sellCarArrows"));
  EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
  EXPECT_FALSE(c.IsShown("**/map"));
  EXPECT_FALSE(c.IsShown("**/mapPoints"));
  // Released once placed.
  EXPECT_FALSE(gm.player->GetComponent<engine::Rigidbody>()->isKinematic());
}

// ---- a stuck car -----------------------------------------------------------------------

TEST(CarReset, AnUpturnedCarOffersTheResetWhichKeepsItsHeading) {
  City c;
  c.FinishTutorial();
  c.Enter();
  c.GetIn(3);
  ASSERT_TRUE(c.Driving(3));
  engine::Transform* t = c.Car(3)->transform();
  t->SetRotation(engine::Quaternion::Euler(0, 70, 180));
  c.Tick(1.0);
  EXPECT_FALSE(c.IsShown("**/carResetBtn"));
  c.Tick(3.0);
  ASSERT_TRUE(c.IsShown("**/carResetBtn"));

  const float yaw = t->eulerAngles().y;
  const Vector3 before = t->position();
  c.gm().carEntry().ResetCar();
  EXPECT_FALSE(c.IsShown("**/carResetBtn"));
  EXPECT_TRUE(c.Controller(3)->isKinematic());
  EXPECT_NEAR(t->position().y, before.y + 7.f, 1e-3f);
  EXPECT_NEAR(t->position().x, before.x, 1e-3f);
  EXPECT_NEAR(t->eulerAngles().y, yaw, 0.1f);
  EXPECT_GT(t->up().y, 0.999f);
  EXPECT_EQ(c.Controller(3)->resetTimer(), 0.f);
  c.Tick(0.25);
  EXPECT_FALSE(c.Controller(3)->isKinematic());
}

TEST(CarReset, GettingOutTakesTheResetButtonAway) {
  City c;
  c.FinishTutorial();
  c.Enter();
  c.GetIn(3);
  c.Car(3)->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 180));
  c.Tick(4.0);
  ASSERT_TRUE(c.IsShown("**/carResetBtn"));
  ASSERT_TRUE(c.Click("**/exitCarButton"));
  c.gm().car_canvas->SetActive(true);
  EXPECT_FALSE(c.IsShown("**/carResetBtn"));
}

}  // namespace
