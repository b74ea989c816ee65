// The customization garage as the player meets it: the car the city sent
// stands in the showroom, driving it onto the spot by the controls starts
// customization mode, the camber and suspension class is bought or undone,
// and leaving ends the visit in the city.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/garage/camber_suspension_class.h"
#include "game/garage/customization_trigger.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "tests/support/garage_harness.h"

namespace {

using testing_support::GarageHarness;
constexpr int kSedan = 1;

TEST(GarageStart, TheCarTheCitySentStandsInTheShowroomAloneAndAnswersTheControls) {
  GarageHarness h;
  h.Visit(kSedan);
  ASSERT_EQ(h.SceneName(), "Garage");
  const auto& cars = h.gm().allCars;
  ASSERT_GT(cars.size(), 2u);
  for (size_t i = 0; i < cars.size(); ++i)
    EXPECT_EQ(cars[i]->activeSelf(), static_cast<int>(i) == kSedan) << cars[i]->name();
  EXPECT_EQ(h.Shown()->name(), "Car_1_Sedan");
  EXPECT_EQ(vehicle::CarController::ActivePlayerVehicle(h.engine()), h.Controller());
  EXPECT_TRUE(h.IsShown("**/drivingCanvas/driveBtn"));
  EXPECT_TRUE(h.IsShown("**/CustomizationTrigger/trigger"));
  EXPECT_FALSE(h.IsShown("**/cashCanvas"));
  // The seated driver rides in it.
  EXPECT_TRUE(h.gm().playerInCar->transform()->parent() == h.Shown()->transform());
}

TEST(GarageStart, ACarNumberTheGarageDoesNotHaveSendsThePlayerBackWithOneLine) {
  GarageHarness h;
  h.Visit(40);
  h.Tick(5);
  EXPECT_EQ(h.SceneName(), "DADodi");
  EXPECT_EQ(h.engine().log().Count("GarageCar names car 40, which the garage does not have"), 1);
}

TEST(GarageStart, DuringTheLessonTheCarWearsTheLessonLookAndTheWaysOutAreHidden) {
  GarageHarness h;
  h.Visit(9, /*lessonDone=*/false);
  EXPECT_FALSE(h.IsShown("**/drivingCanvas/driveBtn"));
  EXPECT_FALSE(h.gm().backBtn->gameObject()->activeSelf());
  EXPECT_FALSE(h.Applier()->enabled()) << "the stored look waits until the lesson is done";
}

TEST(CustomizationSpot, DrivingOntoItByTheControlsOpensTheShopsAndTakesTheSpot) {
  GarageHarness h;
  h.Visit(kSedan);
  h.DriveOntoTheSpot();
  EXPECT_TRUE(h.InCustomizationMode());
  EXPECT_TRUE(h.IsShown("**/modificationCanvas/topPanel"));
  EXPECT_TRUE(h.IsShown("**/cashCanvas"));
  EXPECT_FALSE(h.IsShown("**/drivingCanvas"));
  EXPECT_FALSE(h.IsShown("**/cust_FadePanel"));
  EXPECT_FALSE(h.IsShown("**/CustomizationTrigger/trigger")) << "the marker goes while the spot is taken";
  EXPECT_FALSE(h.IsShown("**/tut_Color")) << "no lesson prompt once the lesson is done";
  EXPECT_FALSE(h.Controller()->canControl());
  const engine::Vector3 spot = h.Find("**/CustomizationTrigger/locationTarget")->transform()->position();
  EXPECT_LT(engine::Vector3::Distance(h.Shown()->transform()->position(), spot), 0.5f);
}

TEST(CustomizationSpot, DuringTheLessonThePaintPromptComesUp) {
  GarageHarness h;
  h.Visit(9, /*lessonDone=*/false);
  h.DriveOntoTheSpot();
  EXPECT_TRUE(h.InCustomizationMode());
  EXPECT_TRUE(h.IsShown("**/tut_Color"));
}

// The spot is free again only once the car that took it is more than 30
// units away: within that a car coming back starts nothing.
TEST(CustomizationSpot, ReArmsOnlyBeyondThirtyUnits) {
  GarageHarness h;
  h.Visit(kSedan);
  h.DriveOntoTheSpot();
  auto* spot = h.Find("**/CustomizationTrigger")->GetComponent<CustomizationTrigger>();
  ASSERT_EQ(spot->vehicle.get(), h.Controller());
  // The mode's end hands the controls back (the garage then loads the
  // city; the spot's rule is its own).
  h.Controller()->SetCanControl(true);
  ASSERT_TRUE(h.RunScript("hold Vertical 2.5 -1\nhold Brake 1\n", "back off").ok());
  const engine::Vector3 at = h.Shown()->transform()->position();
  const float away = engine::Vector3::Distance(at, spot->transform()->position());
  ASSERT_GT(away, 5.f);
  ASSERT_LT(away, CustomizationTrigger::kReArmDistance);
  EXPECT_FALSE(spot->trigger->activeSelf()) << "within 30 units the spot stays taken";
  // Out past 30 units: the marker is back, and driving on again starts the
  // mode again.
  ASSERT_TRUE(h.RunScript("drive-to 0,0,-26 20\n", "far end").ok());
  EXPECT_TRUE(spot->trigger->activeSelf());
  EXPECT_EQ(spot->vehicle.get(), nullptr);
  h.DriveOntoTheSpot();
  EXPECT_FALSE(spot->trigger->activeSelf());
  EXPECT_EQ(spot->vehicle.get(), h.Controller());
}

}  // namespace
