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
#include "game/garage/customization_loadout.h"
#include "game/garage/customization_trigger.h"
#include "platform/vehicle/showroom_camera.h"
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

namespace {

// ---- the camber and suspension class ---------------------------------------------

struct CamberCase {
  const char* name;
  int cash;
  bool buys;
};
const CamberCase kCamberCases[] = {
    {"ExactlyThePrice", 5000, true},
    {"MoreThanThePrice", 7200, true},
    {"OneShort", 4999, false},
};

class CamberPurchase : public ::testing::TestWithParam<CamberCase> {};

TEST_P(CamberPurchase, ChargesFiveThousandOnceOrShowsThePanel) {
  const CamberCase& c = GetParam();
  GarageHarness h;
  h.prefs().SetInt(keys::TotalCoins, c.cash);
  h.prefs().SetInt(keys::CarSellPrice(kSedan), 11000);
  h.Visit(kSedan);
  h.DriveOntoTheSpot();
  ASSERT_TRUE(h.Click("**/customizeButton"));
  ASSERT_TRUE(h.IsShown("**/customizeClass/buyCustomizeBtn"));
  ASSERT_TRUE(h.Click("**/customizeClass/buyCustomizeBtn"));
  if (c.buys) {
    EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), c.cash - 5000);
    EXPECT_EQ(h.prefs().GetInt(keys::CarCustomization(kSedan)), 1);
    EXPECT_EQ(h.prefs().GetInt(keys::CarSellPrice(kSedan)), 16000);
    EXPECT_FALSE(h.IsShown("**/customizeClass/buyCustomizeBtn"));
    EXPECT_EQ(h.TextOf("**/decCoins"), "-5000");
    EXPECT_FALSE(h.IsShown("**/customizationPanel_InsufficiantCash"));
  } else {
    EXPECT_TRUE(h.IsShown("**/customizationPanel_InsufficiantCash"));
    EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), c.cash);
    EXPECT_EQ(h.prefs().GetInt(keys::CarCustomization(kSedan)), 0);
    EXPECT_EQ(h.prefs().GetInt(keys::CarSellPrice(kSedan)), 11000);
    // Its OK button closes it a second later.
    ASSERT_TRUE(h.Click("**/customizationPanel_InsufficiantCash/OkBtn"));
    h.Tick(0.5);
    EXPECT_TRUE(h.IsShown("**/customizationPanel_InsufficiantCash"));
    h.Tick(0.7);
    EXPECT_FALSE(h.IsShown("**/customizationPanel_InsufficiantCash"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cash, CamberPurchase, ::testing::ValuesIn(kCamberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sliders preview live; leaving without the class bought puts the car back
// to camber 0 and spring force 65000, bought it keeps them and stores them.
TEST(CamberClass, LeavingUndoesAnUnboughtPreviewAndKeepsABoughtOne) {
  for (bool bought : {false, true}) {
    SCOPED_TRACE(bought ? "bought" : "not bought");
    GarageHarness h;
    h.prefs().SetInt(keys::TotalCoins, 9000);
    h.Visit(kSedan);
    h.DriveOntoTheSpot();
    ASSERT_TRUE(h.Click("**/customizeButton"));
    if (bought) ASSERT_TRUE(h.Click("**/customizeClass/buyCustomizeBtn"));
    ASSERT_TRUE(h.Slide("**/frontChamber_Slider", 6));
    ASSERT_TRUE(h.Slide("**/rearChamber_Slider", -4));
    ASSERT_TRUE(h.Slide("**/frontForce_Slider", 90000));
    ASSERT_TRUE(h.Slide("**/rearForce_Slider", 40000));
    vehicle::CarController* car = h.Controller();
    EXPECT_FLOAT_EQ(car->frontCamber(), 6.f);
    EXPECT_FLOAT_EQ(car->rearSuspensionSpring(), 40000.f);
    ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/backBtn"));
    // The leaving's undo is on the car at once; the city loads after.
    if (bought) {
      EXPECT_FLOAT_EQ(car->frontCamber(), 6.f);
      EXPECT_FLOAT_EQ(car->rearCamber(), -4.f);
      EXPECT_FLOAT_EQ(h.prefs().GetFloat("Car_1_Sedan_FrontCamber"), 6.f);
      EXPECT_FLOAT_EQ(h.prefs().GetFloat("Car_1_Sedan_FrontSuspensionsSpring"), 90000.f);
    } else {
      EXPECT_FLOAT_EQ(car->frontCamber(), 0.f);
      EXPECT_FLOAT_EQ(car->rearCamber(), 0.f);
      EXPECT_FLOAT_EQ(car->frontSuspensionSpring(), 65000.f);
      EXPECT_FLOAT_EQ(car->rearSuspensionSpring(), 65000.f);
      EXPECT_FLOAT_EQ(h.Get<engine::Slider>("**/frontChamber_Slider")->value(), 0.f);
      EXPECT_FLOAT_EQ(h.Get<engine::Slider>("**/rearForce_Slider")->value(), 65000.f);
      EXPECT_FALSE(h.prefs().HasKey("Car_1_Sedan_FrontCamber")) << "nothing of an unbought class is stored";
    }
  }
}

// ---- leaving ---------------------------------------------------------------------

// Whichever way out the player takes, the visit ends in the city with the
// lesson's flag written.
TEST(LeavingTheGarage, TheBackAndDriveButtonsEndTheVisitInTheCity) {
  for (const char* way : {"**/modificationCanvas/topPanel/backBtn", "**/drivingCanvas/driveBtn"}) {
    SCOPED_TRACE(way);
    GarageHarness h;
    h.Visit(kSedan, /*lessonDone=*/false);
    h.prefs().SetInt(keys::Tut_Customize, 1);  // the ways out show once the lesson is done
    h.Find("**/drivingCanvas/driveBtn")->SetActive(true);
    h.gm().backBtn->gameObject()->SetActive(true);
    if (std::string(way).find("backBtn") != std::string::npos) h.DriveOntoTheSpot();
    ASSERT_TRUE(h.Click(way));
    h.Tick(5);
    EXPECT_EQ(h.SceneName(), "DADodi");
    EXPECT_EQ(h.prefs().GetInt(keys::Tut_Customize), 1);
  }
}

// Short of cash, the panel's ad pays $2500 once it has played.
TEST(GarageAdForCash, TheInsufficientCashPanelsAdPaysTwentyFiveHundred) {
  GarageHarness h;
  h.LaunchThenVisit(kSedan);
  h.prefs().SetInt(keys::TotalCoins, 300);
  h.DriveOntoTheSpot();
  ASSERT_TRUE(h.Click("**/customizeButton"));
  ASSERT_TRUE(h.Click("**/customizeClass/buyCustomizeBtn"));
  ASSERT_TRUE(h.IsShown("**/customizationPanel_InsufficiantCash"));
  ASSERT_TRUE(h.Click("**/customizationPanel_InsufficiantCash/WatchAdForCash"));
  h.Tick(12);
  EXPECT_FALSE(h.IsShown("**/customizationPanel_InsufficiantCash"));
  EXPECT_EQ(h.prefs().GetInt(keys::TotalCoins), 2800);
  EXPECT_EQ(h.TextOf("**/incCoins"), "+2500");
}

}  // namespace

namespace {

// A finger dragged across the view where no button lies turns the showroom
// camera round the car; a drag down lifts the camera to look down on it,
// never past its highest angle.
TEST(ShowroomCamera, ADragWhereNoButtonLiesOrbitsTheCamera) {
  GarageHarness h;
  h.Visit(kSedan);
  h.DriveOntoTheSpot();
  auto* cam = h.gm().showroomCameraScript.get();
  ASSERT_NE(cam, nullptr);
  const float x = cam->orbitX;
  const engine::Vector3 at = cam->transform()->position();
  ASSERT_TRUE(h.RunScript("drag 960,300 500 0 1\n", "drag").ok());
  EXPECT_GT(cam->orbitX - x, 20.f);
  EXPECT_GT(engine::Vector3::Distance(cam->transform()->position(), at), 1.f);
  const float y = cam->orbitY;
  ASSERT_TRUE(h.RunScript("drag 960,300 0 300 1\n", "drag down").ok());
  EXPECT_GT(cam->orbitY, y);
  EXPECT_LE(cam->orbitY, cam->maxY);
}

}  // namespace

namespace {

// The van takes no spoiler: its spoiler class button is not there; the
// sedan's is.
TEST(GarageStart, ACarWithoutSpoilersShowsNoSpoilerClass) {
  for (int car : {kSedan, 5}) {
    SCOPED_TRACE(car);
    GarageHarness h;
    h.Visit(car);
    h.DriveOntoTheSpot();
    ASSERT_TRUE(h.InCustomizationMode());
    EXPECT_EQ(h.IsShown("**/modificationCanvas/topPanel/spoilers"), car == kSedan);
  }
}

}  // namespace

namespace {

// The customization lesson from the garage's side, played through: the car
// comes in with the lesson's look and no way out, the prompts lead from the
// paint to the wheels to the engine, the last panel's button ends the visit,
// and the city resumes at the licence lesson with the player seated in the
// lesson's car.
TEST(CustomizationLesson, PaintWheelAndEngineThenTheLastPanelLeadsBackToTheCity) {
  GarageHarness h;
  h.FinishLessonsBefore(keys::Tut_Customize);
  h.prefs().SetInt(keys::TotalCoins, 20000);
  h.Visit(9, /*lessonDone=*/false);
  h.DriveOntoTheSpot();
  ASSERT_TRUE(h.IsShown("**/tut_Color"));
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/bodyPaintButton"));
  ASSERT_TRUE(h.Click("**/ColorBtn_Red"));
  ASSERT_TRUE(h.Click("**/buyColorBtn"));
  EXPECT_TRUE(h.IsShown("**/tut_Wheel"));
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/rimButton"));
  ASSERT_TRUE(h.Click("**/WheelBtn_0"));
  ASSERT_TRUE(h.Click("**/buyWheelBtn"));
  EXPECT_TRUE(h.IsShown("**/tut_Upgrade"));
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/upgradeButton"));
  ASSERT_TRUE(h.Click("**/SpeedUpgradeBtn"));
  ASSERT_TRUE(h.Click("**/buyUpgradesBtn"));
  h.Tick(2.2);
  ASSERT_TRUE(h.IsShown("**/tut_DonePanel"));
  EXPECT_EQ(h.prefs().GetInt(keys::Tut_Customize), 0) << "written only on leaving";
  ASSERT_TRUE(h.Click("**/tut_DonePanel/TutDoneDriveBtn"));
  h.Tick(5);
  ASSERT_EQ(h.SceneName(), "DADodi");
  EXPECT_EQ(h.prefs().GetInt(keys::Tut_Customize), 1);
  EXPECT_EQ(h.prefs().GetInt(keys::ComesFromGarage), 0);
  // The lesson's car is red in the city, seated at the licence test's start.
  GameManager& city = *GameManager::Instance(h.engine());
  EXPECT_EQ(city.car.get(), city.allCars.at(9).get());
  const engine::Color body = city.allCars.at(9)->Find("Body")->GetComponent<engine::MeshRenderer>()->color();
  EXPECT_GT(body.r, 0.6f);
  EXPECT_LT(body.g, 0.1f);
}

}  // namespace

namespace {

// Quitting in the garage leaves no hand-over behind: the next launch's city
// starts the player at the office, not at the garage's return point.
TEST(LeavingTheGarage, QuittingThereClearsTheHandOver) {
  GarageHarness h;
  h.Visit(kSedan);
  ASSERT_EQ(h.prefs().GetInt(keys::ComesFromGarage), 1);
  h.Restart();
  EXPECT_EQ(h.prefs().GetInt(keys::ComesFromGarage), 0);
}

}  // namespace

namespace {

// Something only tried on is never kept by buying something else: a speed
// level and a spoiler on preview when the paint is bought are stored as
// they were, and the car comes into the city with the paint alone.
TEST(GarageLoadout, BuyingOneThingStoresNoOtherThingOnPreview) {
  GarageHarness h;
  h.prefs().SetInt(keys::TotalCoins, 20000);
  h.prefs().SetInt(keys::CarMine(kSedan), 1);
  h.Visit(kSedan);
  h.DriveOntoTheSpot();
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/upgradeButton"));
  ASSERT_TRUE(h.Click("**/SpeedUpgradeBtn"));
  ASSERT_TRUE(h.IsShown("**/buyUpgradesBtn")) << "the speed level is on preview";
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/spoilers"));
  ASSERT_TRUE(h.Click("**/SpoilerBtn_1"));
  ASSERT_TRUE(h.IsShown("**/buySpoilersBtn")) << "the spoiler is on preview";
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/bodyPaintButton"));
  ASSERT_TRUE(h.Click("**/ColorBtn_Blue"));
  ASSERT_TRUE(h.Click("**/buyColorBtn"));
  auto stored = LoadoutFromJson(h.prefs().GetString("Car_1_Sedan"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->engineLevel, 0);
  EXPECT_EQ(stored->spoiler, -1);
  EXPECT_NEAR(stored->paint.b, 190 / 255.f, 1e-3);
  ASSERT_TRUE(h.Click("**/modificationCanvas/topPanel/backBtn"));
  h.Tick(5);
  ASSERT_EQ(h.SceneName(), "DADodi");
  stored = LoadoutFromJson(h.prefs().GetString("Car_1_Sedan"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->engineLevel, 0);
  EXPECT_EQ(stored->spoiler, -1);
}

}  // namespace

namespace {

// The city's side of the lesson: back from the wash, the message's OK takes
// the player in the lesson's car to the garage, which shows that car.
TEST(CustomizationLesson, TheCitysMessageSendsTheLessonsCarToTheGarage) {
  GarageHarness h;
  h.FinishLessonsBefore(keys::Tut_Customize);
  h.Enter();
  h.Tick(1.0);
  ASSERT_TRUE(h.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(h.TextOf("**/tut_instructionBGText"), "YOUR CAR IS LOOKING NICE AND SHINY. NOW LET'S CUSTOMIZE YOUR CAR");
  ASSERT_TRUE(h.Click("**/Tut_InstructionOkBtn"));
  h.Tick(0.5);
  EXPECT_EQ(h.SceneName(), "DADodi") << "a second's fade first";
  h.Tick(4.5);
  ASSERT_EQ(h.SceneName(), "Garage");
  EXPECT_EQ(h.prefs().GetInt(keys::GarageCar), 9);
  EXPECT_EQ(h.Shown()->name(), h.gm().allCars.at(9)->name());
  EXPECT_FALSE(h.Applier()->enabled()) << "the lesson's look, not a stored one";
}

}  // namespace
