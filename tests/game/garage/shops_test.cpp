// The garage's shops played through their buttons: the player drives the
// car the city sent onto the customization spot, opens the paint, wheel,
// upgrade and spoiler classes by their buttons, presses and buys items; the
// car is read back from its meshes, its vehicle controller and its body on
// the showroom floor, and the store (cash, ownership, sale value, loadout)
// and the analytics record as the game left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/media/mesh_renderer.h"
#include "engine/ui/button.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_applier.h"
#include "game/garage/garage_manager.h"
#include "game/garage/shops/ui_color.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/showroom_camera.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"
#include "tests/support/garage_harness.h"

namespace {

namespace vc = vehicle_customization;
using engine::Color;

// The cars' save names (their object names), by index.
const char* const kCarNames[] = {"Car_0_Hatchback", "Car_1_Sedan", "Car_2_Pickup",   "Car_3_Coupe",
                                 "Car_4_Roadster",  "Car_5_Van",   "Car_6_Muscle",   "Car_7_Wagon",
                                 "Car_8_SUV",       "Car_9_OldSedan", "Car_10_Sports", "Car_11_Luxury"};

// Tests build a new one of these for each case they play, so no cash or purchase carries over
// between cases. The usual order is prefs or OwnLevels first, then Open, then OpenClass and Click.
// The ASSERT checks inside Open and OpenClass return from that helper alone; the calling test goes
// on after a failed one.
struct Garage : testing_support::GarageHarness {
  Garage() {
    // Registered here so that Open can load it by name; it holds one object carrying the
    // GAManager.
    AddScene("Analytics", [](engine::Scene& s) { s.CreateObject("GAManager")->AddComponent<GAManager>(); });
  }
  // Car `car` sent from the city with `cash`, driven onto the spot by the
  // controls: the shops are open.
  void Open(int car, int cash, bool lessonDone = true) {
    // Cash is written before the visit, so the garage already starts with it. Open overwrites
    // whatever amount was stored before.
    prefs().SetInt(keys::TotalCoins, cash);
    // The scene with the GAManager is loaded ahead of the garage, so it has been started before
    // anything is sold.
    ASSERT_TRUE(Load("Analytics"));
    Visit(car, lessonDone);
    DriveOntoTheSpot();
    ASSERT_TRUE(InCustomizationMode());
    // Cleared last, so Designs and Resources hold just what the test itself causes. The tests that
    // expect exactly one event depend on this.
    analytics_sdk::AnalyticsRuntime::Of(engine()).ClearRecord();
  }
  void OpenClass(const char* classButton) {
    ASSERT_TRUE(Click(std::string("**/topPanel/") + classButton));
    Tick(0.05);
  }
  CustomizationApplier& applier() { return *Applier(); }
  vehicle::CarController& controller() { return *Controller(); }
  vc::UpgradeManager& upgrades() { return *applier().GetUpgradeManager(); }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  int SellPrice(int car) { return prefs().GetInt(keys::CarSellPrice(car)); }
  Color Body() { return applier().GetPaintManager()->BodyColor(); }
  std::string OnCar(const std::string& path) { return "**/" + Shown()->name() + "/" + path; }
  // Parses the stored text anew on every call, so it shows what has been saved, not what is on
  // preview. With nothing stored it yields an empty object; a field looked up in that is null and
  // fails the comparison instead of the parse throwing.
  nlohmann::json StoredLoadout() {
    return nlohmann::json::parse(prefs().GetString(keys::Loadout(applier().saveName()), "{}"));
  }
  // The ids of the design events since the record was cleared. An event without an eventId still
  // appears, as an empty string, so it counts in the size checks.
  std::vector<std::string> Designs() {
    std::vector<std::string> out;
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary, "design"))
      out.push_back(e.fields.value("eventId", ""));
    return out;
  }
  // Hands out all the fields of the resource events, so a test can compare a whole event or pick
  // single fields.
  std::vector<nlohmann::json> Resources() {
    std::vector<nlohmann::json> out;
    for (auto& e : analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary, "resource"))
      out.push_back(e.fields);
    return out;
  }
  // Steps 0 .. level-1 of a kind bought on an earlier visit, and the car
  // stored at that level.
  void OwnLevels(int car, const std::string& kind, int level) {
    // Steps count from 0 and are named by the level they start from: "Speed" at level 2 on car 7
    // writes Speed0GetCar7 and Speed1GetCar7. Call this before Open, because the car takes up its
    // stored level when the garage starts.
    for (int i = 0; i < level; ++i) prefs().SetInt(kind + std::to_string(i) + "GetCar" + std::to_string(car), 1);
    // The whole record is written, with the other fields at a fresh car's values: white with alpha
    // 0, nothing fitted (-1) and level 0. A second call for the same car therefore resets the
    // level the first one stored, though the owned steps stay.
    nlohmann::json l = {{"paint", {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 0.0}}}, {"spoiler", -1}, {"siren", -1},
                        {"wheel", -1}, {"engineLevel", 0}, {"handlingLevel", 0}, {"brakeLevel", 0}};
    l[LevelField(kind)] = level;
    prefs().SetString(keys::Loadout(kCarNames[car]), l.dump());
  }
  static std::string LevelField(const std::string& kind) {
    // Whatever is neither "Speed" nor "Handling" comes out as brakeLevel, so a misspelt kind is
    // not reported.
    return kind == "Speed" ? "engineLevel" : kind == "Handling" ? "handlingLevel" : "brakeLevel";
  }
  // Full throttle from a standstill along the hall for `seconds`, by the
  // controls (the spot gives the controls back only on leaving; the
  // measurement takes them for itself).
  float Drive(double seconds) {
    controller().SetCanControl(true);
    Tick(0.5);
    engine().input().SetAxis("Vertical", 1.f);
    Tick(seconds);
    engine().input().SetAxis("Vertical", 0.f);
    // Read with no tick after the throttle is released, so this is the speed at the end of the
    // run, before the car can coast down.
    return controller().speed();
  }
};

// ---- performance upgrades ---------------------------------------------------------------

TEST(GarageUpgrades, PressingPreviewsTheNextLevelAndBuyingKeepsIt) {
  Garage g;
  g.Open(3, 10000);
  g.OpenClass("upgradeButton");
  // Taken before the press, as the factory value the preview has to exceed.
  float torque = g.controller().engineTorque;
  ASSERT_TRUE(g.Click("**/SpeedUpgradeBtn"));
  EXPECT_EQ(g.upgrades().engineLevel, 1) << "previewed on the car";
  EXPECT_GT(g.controller().engineTorque, torque);
  EXPECT_TRUE(g.IsShown("**/buyUpgradesBtn"));
  EXPECT_EQ(g.TextOf("**/SpeedUpgradeBtn/Price"), "$1000");
  EXPECT_FALSE(g.CanClick("**/SpeedUpgradeBtn")) << "locked until bought or undone";
  ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
  EXPECT_EQ(g.Cash(), 9000);
  // No sale value was stored for this car, so it starts at 0 and the whole 1000 comes from this
  // purchase.
  EXPECT_EQ(g.SellPrice(3), 1000);
  // The owned key carries the level the step starts from, 0, while the loadout below stores the
  // level reached, 1.
  EXPECT_EQ(g.Pref("Speed0GetCar3"), "1");
  EXPECT_EQ(g.StoredLoadout()["engineLevel"], 1);
  EXPECT_FALSE(g.IsShown("**/buyUpgradesBtn"));
  EXPECT_TRUE(g.CanClick("**/SpeedUpgradeBtn"));
  // The price belongs to a step on preview. The car now stands at level 1 and the next step is not
  // owned, yet its price stays blank until the button is pressed again.
  EXPECT_EQ(g.TextOf("**/SpeedUpgradeBtn/Price"), "");
  EXPECT_EQ(g.gm().currentSpeed, 1);
  EXPECT_EQ(g.TextOf("**/decCoins"), "-1000");
}

// Levels run from 0 to 5, so owning the five steps 0 to 4 puts the car at the top. One more press
// wraps to 0 and saves that at once, with no buy button, while the owned steps stay owned.
TEST(GarageUpgrades, PastTheTopLevelTheCarGoesBackToLevelZeroForNothing) {
  struct Case {
    const char* kind;
    const char* button;
    // A pointer to member lets one loop read all three levels, as g.upgrades().*c.level.
    int vc::UpgradeManager::*level;
  };
  const Case cases[] = {{"Speed", "SpeedUpgradeBtn", &vc::UpgradeManager::engineLevel},
                        {"Handling", "HandlingUpgradeBtn", &vc::UpgradeManager::handlingLevel},
                        {"Brake", "BrakeUpgradeBtn", &vc::UpgradeManager::brakeLevel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Garage g;
    g.OwnLevels(4, c.kind, 5);
    // 300 is less than the cheapest first step, the brake's 600, so the presses below cannot
    // succeed by paying.
    g.Open(4, 300);
    // Shows that the stored level has reached the car; without it the drop to 0 below would prove
    // nothing.
    ASSERT_EQ(g.upgrades().*c.level, 5);
    g.OpenClass("upgradeButton");
    const float torque = g.controller().engineTorque;
    ASSERT_TRUE(g.Click(std::string("**/") + c.button));
    EXPECT_EQ(g.upgrades().*c.level, 0);
    EXPECT_EQ(g.Cash(), 300) << "nothing charged";
    EXPECT_EQ(g.SellPrice(4), 0);
    EXPECT_FALSE(g.IsShown("**/buyUpgradesBtn"));
    EXPECT_EQ(g.Pref(std::string(c.kind) + "0GetCar4"), "1");
    EXPECT_EQ(g.StoredLoadout()[Garage::LevelField(c.kind)], 0) << "saved at level 0";
    // Engine torque is compared for the speed kind alone, since that is the level it is expected
    // to follow.
    if (c.level == &vc::UpgradeManager::engineLevel) {
      EXPECT_LT(g.controller().engineTorque, torque);
    }
    // The next press applies the bought step again, free of charge.
    ASSERT_TRUE(g.Click(std::string("**/") + c.button));
    EXPECT_EQ(g.upgrades().*c.level, 1);
    EXPECT_EQ(g.Cash(), 300);
  }
}

TEST(GarageUpgrades, CashExactlyThePriceBuysTheStepAndOneLessBuysNothing) {
  struct Case {
    const char* button;
    int cash;
    bool bought;
  };
  // The steps from level 0: speed 1000, handling 800, brake 600.
  const Case cases[] = {{"SpeedUpgradeBtn", 1000, true}, {"HandlingUpgradeBtn", 800, true},
                        {"BrakeUpgradeBtn", 600, true},  {"SpeedUpgradeBtn", 999, false},
                        {"BrakeUpgradeBtn", 599, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.cash));
    Garage g;
    g.Open(2, c.cash);
    g.OpenClass("upgradeButton");
    ASSERT_TRUE(g.Click(std::string("**/") + c.button));
    ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
    EXPECT_EQ(g.Cash(), c.bought ? 0 : c.cash);
    // In the rows that buy, the cash equals the price, so c.cash serves as the expected sale
    // value: 1000 paid leaves 0 in cash and adds 1000 to the car.
    EXPECT_EQ(g.SellPrice(2), c.bought ? c.cash : 0);
    EXPECT_EQ(g.IsShown("**/customizationPanel_InsufficiantCash"), !c.bought);
    if (c.bought) continue;
    EXPECT_TRUE(g.IsShown("**/buyUpgradesBtn")) << "the preview stays";
    ASSERT_TRUE(g.Click("**/customizationPanel_InsufficiantCash/OkBtn"));
    // 0.9 and then 0.2 seconds make 1.1 in all, so the two checks lie on either side of the
    // one-second delay.
    g.Tick(0.9);
    EXPECT_TRUE(g.IsShown("**/customizationPanel_InsufficiantCash"));
    g.Tick(0.2);
    EXPECT_FALSE(g.IsShown("**/customizationPanel_InsufficiantCash")) << "closes a second after OK";
  }
}

// One preview is pending at a time and the buy button sells the latest. The car owns handling
// level 2, previews 3, and must be back at 2, grip included, before speed goes from 0 to 1.
TEST(GarageUpgrades, PreviewingSpeedUndoesAPendingHandlingPreviewFirst) {
  Garage g;
  g.OwnLevels(5, "Handling", 2);
  // Enough cash for either step, so what gets sold depends on the preview and not on the price.
  g.Open(5, 50000);
  g.OpenClass("upgradeButton");
  float grip = g.controller().tyreGrip;
  ASSERT_TRUE(g.Click("**/HandlingUpgradeBtn"));
  EXPECT_EQ(g.upgrades().handlingLevel, 3);
  EXPECT_GT(g.controller().tyreGrip, grip);
  EXPECT_FALSE(g.CanClick("**/HandlingUpgradeBtn"));

  ASSERT_TRUE(g.Click("**/SpeedUpgradeBtn"));
  EXPECT_EQ(g.upgrades().handlingLevel, 2) << "back to the level the car owns";
  EXPECT_FLOAT_EQ(g.controller().tyreGrip, grip);
  EXPECT_TRUE(g.CanClick("**/HandlingUpgradeBtn"));
  EXPECT_EQ(g.TextOf("**/HandlingUpgradeBtn/Price"), "");
  EXPECT_EQ(g.upgrades().engineLevel, 1);
  // Buying now buys the speed step, not the handling one.
  ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
  EXPECT_EQ(g.Pref("Speed0GetCar5"), "1");
  // Handling2 is the step from level 2 to 3 that was tried on. Pref gives no value for a key that
  // was never written, which is stricter than finding "0".
  EXPECT_FALSE(g.Pref("Handling2GetCar5").has_value());
  EXPECT_EQ(g.Cash(), 49000);
}

// The hand prompt moves from the engine button to the buy button. Buying hides the class, the top
// panel and the hand at once, and the camera orbits the car until the done panel comes up.
TEST(GarageUpgrades, BuyingTheEngineStepInTheLessonEndsItTwoSecondsLater) {
  Garage g;
  g.Open(9, 5000, /*lessonDone=*/false);
  g.OpenClass("upgradeButton");
  EXPECT_TRUE(g.IsShown("**/selectEngineHand"));
  ASSERT_TRUE(g.Click("**/SpeedUpgradeBtn"));
  EXPECT_FALSE(g.IsShown("**/selectEngineHand/Hand"));
  EXPECT_TRUE(g.IsShown("**/buyBtnHand"));
  ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
  EXPECT_FALSE(g.IsShown("**/upgradesClass"));
  EXPECT_FALSE(g.IsShown("**/topPanel"));
  EXPECT_FALSE(g.IsShown("**/buyBtnHand"));
  EXPECT_TRUE(g.gm().showroomCameraScript->orbitingNow);
  // 1.9 seconds and then 0.2 more bracket the two-second wait.
  g.Tick(1.9);
  EXPECT_FALSE(g.IsShown("**/tut_DonePanel"));
  g.Tick(0.2);
  EXPECT_TRUE(g.IsShown("**/tut_DonePanel"));
  EXPECT_TRUE(g.IsShown("**/drivingCanvas"));
  EXPECT_EQ(g.Cash(), 4000);
}

// The same step has two numbers: the owned key counts from 0 (Speed2GetCar7), while analytics
// names the level reached, 3. The price, 3000, also goes out as the amount of the cash sink.
TEST(GarageUpgrades, TheStepFromEngineLevelTwoOnCarSevenIsReportedAsLevelThree) {
  Garage g;
  g.OwnLevels(7, "Speed", 2);
  g.Open(7, 10000);
  g.OpenClass("upgradeButton");
  ASSERT_TRUE(g.Click("**/SpeedUpgradeBtn"));
  EXPECT_EQ(g.TextOf("**/SpeedUpgradeBtn/Price"), "$3000");
  ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
  // A list of exactly one id also shows that the preview press reports nothing.
  EXPECT_EQ(g.Designs(), std::vector<std::string>{"Upgrade_Speed_Lvl_3_Of_Car_7_Purchased"});
  auto res = g.Resources();
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0], (nlohmann::json{{"flowType", "Sink"}, {"currency", "Cash"}, {"amount", 3000.0},
                                    {"itemType", "Upgrade_Speed_Lvl_"}, {"itemId", "3"}}));
  EXPECT_EQ(g.Pref("Speed2GetCar7"), "1");
}

// Two runs of the same car with the same cash, differing in the two speed steps bought before the
// second. Both take full throttle for three seconds from the same spot.
TEST(GarageUpgrades, TheSameCarReachesAHigherSpeedAfterASpeedUpgrade) {
  float speeds[2] = {};
  for (int bought = 0; bought < 2; ++bought) {
    SCOPED_TRACE(bought ? "after" : "before");
    Garage g;
    g.Open(1, 20000);
    if (bought) {
      g.OpenClass("upgradeButton");
      // Press and buy have to alternate, because the button is locked while its step is on
      // preview; two rounds bring the engine to level 2.
      for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.Click("**/SpeedUpgradeBtn"));
        ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
      }
      ASSERT_EQ(g.upgrades().engineLevel, 2);
    }
    speeds[bought] = g.Drive(3.0);
  }
  // The margin of 15 percent keeps a tiny difference from passing: 100 km/h before would need more
  // than 115 after.
  EXPECT_GT(speeds[1], speeds[0] * 1.15f) << speeds[0] << " km/h before, " << speeds[1] << " after";
}

// ---- paint ---------------------------------------------------------------------------------

TEST(GaragePaint, APaintIsPreviewedThenBoughtAndLeavesTheCarClean) {
  Garage g;
  g.Open(7, 5000);
  g.OpenClass("bodyPaintButton");
  EXPECT_EQ(g.TextOf("**/ColorBtn_Green/Price"), "$1800");
  EXPECT_TRUE(g.IsShown("**/ColorBtn_Green/Lock"));
  ASSERT_TRUE(g.Click("**/ColorBtn_Green"));
  // The colour is checked twice, through the car's paint manager here and through the harness's
  // BodyColor below.
  EXPECT_EQ(g.Body(), Color(0, 1, 0, 1)) << "previewed at once";
  EXPECT_EQ(g.BodyColor(), Color(0, 1, 0, 1));
  EXPECT_TRUE(g.IsShown("**/buyColorBtn"));
  auto* dirt = g.Shown()->GetComponent<Car_Col_Detection>();
  // A mudValue of 1 is clean and less is muddy. The car must arrive below 1, or the check after
  // the purchase could not show that the paint cleaned it.
  ASSERT_LT(dirt->mudValue, 1.f) << "the wagon comes in muddy";
  ASSERT_TRUE(g.Click("**/buyColorBtn"));
  EXPECT_EQ(g.Cash(), 3200);
  EXPECT_EQ(g.SellPrice(7), 1800);
  EXPECT_EQ(g.Pref("Color2GetCar7"), "1");
  EXPECT_EQ(g.TextOf("**/ColorBtn_Green/Price"), "");
  EXPECT_FALSE(g.IsShown("**/ColorBtn_Green/Lock"));
  EXPECT_FALSE(g.IsShown("**/buyColorBtn"));
  EXPECT_EQ(g.TextOf("**/decCoins"), "-1800");
  EXPECT_FLOAT_EQ(dirt->mudValue, 1.f) << "fresh paint is clean";
  // The material is checked when the car has one; its cutoff must reach 1 along with mudValue.
  if (dirt->mudMaterial) {
    EXPECT_FLOAT_EQ(dirt->mudMaterial->GetFloat(engine::Material::kCutoff), 1.f);
  }
  EXPECT_EQ(g.StoredLoadout()["paint"]["g"], 1.0);
  EXPECT_EQ(g.Designs(), std::vector<std::string>{"Color_2_Of_Car_7_Purchased"});
  auto res = g.Resources();
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0]["itemType"], "Color");
  EXPECT_EQ(res[0]["itemId"], "2");

  // A preview of another paint is undone on leaving, and never stored.
  ASSERT_TRUE(g.Click("**/ColorBtn_Pink"));
  EXPECT_EQ(g.Body(), kPaints[8].color.ToColor());
  ASSERT_TRUE(g.Click("**/topPanel/backBtn"));
  // Undone at once; the city loads after.
  EXPECT_EQ(g.Body(), Color(0, 1, 0, 1));
  // The car goes back to the green bought in this visit, not to its factory paint, and the stored
  // record still says green.
  EXPECT_EQ(g.StoredLoadout()["paint"]["g"], 1.0);
}

TEST(GaragePaint, AfterTheLessonTheCarsOwnColourIsOwned) {
  Garage g;
  // 100 is far below any price checked here, so repainting in black has to be free.
  g.Open(6, 100);
  // The muscle car comes in near-black: its own paint is the table's black.
  const int own = g.Shown()->GetComponent<CarCustomizationProcess>()->color_Index;
  // Confirms that the index and the button name mean the same paint, since the checks below use
  // both.
  ASSERT_EQ(std::string(kPaints[static_cast<size_t>(own)].name), "Black");
  EXPECT_FALSE(g.Pref("Color" + std::to_string(own) + "GetCar6").has_value());
  g.OpenClass("bodyPaintButton");
  // The car's own paint becomes owned when the paint class is opened, not on arrival: the key was
  // still absent just before.
  EXPECT_EQ(g.Pref("Color" + std::to_string(own) + "GetCar6"), "1");
  EXPECT_EQ(g.TextOf("**/ColorBtn_Black/Price"), "");
  EXPECT_FALSE(g.IsShown("**/ColorBtn_Black/Lock"));
  EXPECT_TRUE(g.IsShown("**/ColorBtn_Red/Lock"));
  EXPECT_EQ(g.TextOf("**/ColorBtn_Red/Price"), "$1200");
  // Pressing it repaints without a purchase.
  ASSERT_TRUE(g.Click("**/ColorBtn_Black"));
  EXPECT_FALSE(g.IsShown("**/buyColorBtn"));
  EXPECT_EQ(g.Cash(), 100);
}

TEST(GaragePaint, RedMustBeBoughtInTheLessonEvenWhenOwned) {
  Garage g;
  // Owned beforehand, red would normally go on free and without a buy button; the lesson has to
  // override that.
  g.prefs().SetInt("Color1GetCar9", 1);
  g.Open(9, 5000, /*lessonDone=*/false);
  g.OpenClass("bodyPaintButton");
  EXPECT_TRUE(g.IsShown("**/selectColorHand/Hand"));
  EXPECT_EQ(g.TextOf("**/ColorBtn_Red/Price"), "$1200") << "no owned marks during the lesson";
  ASSERT_TRUE(g.Click("**/ColorBtn_Red"));
  EXPECT_TRUE(g.IsShown("**/buyColorBtn"));
  // The 1 stored above has turned into 0 by the time red is on preview, so the purchase is a real
  // one and 5000 falls by 1200.
  EXPECT_EQ(g.Pref("Color1GetCar9"), "0");
  EXPECT_FALSE(g.IsShown("**/selectColorHand/Hand"));
  EXPECT_TRUE(g.IsShown("**/buyBtnHand"));
  ASSERT_TRUE(g.Click("**/buyColorBtn"));
  EXPECT_EQ(g.Cash(), 3800);
  EXPECT_EQ(g.Body(), kPaints[kRedPaint].color.ToColor());
  EXPECT_FALSE(g.IsShown("**/colorClass"));
  EXPECT_FALSE(g.IsShown("**/tut_Color"));
  EXPECT_TRUE(g.IsShown("**/tut_Wheel")) << "on to the wheels";
}

// ---- wheels ----------------------------------------------------------------------------------

TEST(GarageWheels, TheLessonsWheelIsPaidAndFittedButNotKept) {
  Garage g;
  g.Open(9, 5000, /*lessonDone=*/false);
  g.OpenClass("rimButton");
  EXPECT_TRUE(g.IsShown("**/selectWheelHand"));
  ASSERT_TRUE(g.Click("**/WheelBtn_0"));
  EXPECT_TRUE(g.IsShown("**/buyWheelBtn"));
  EXPECT_TRUE(g.IsShown("**/buyBtnHand"));
  ASSERT_TRUE(g.Click("**/buyWheelBtn"));
  const auto& set = vc::ChangeableWheels();
  EXPECT_EQ(g.controller().wheelModelName(), set[0].name);
  // The loadout keeps the wheel although the ownership flag below stays 0: what the car wears and
  // what the player owns are stored apart.
  EXPECT_EQ(g.StoredLoadout()["wheel"], 0);
  EXPECT_EQ(g.Cash(), 3500);
  EXPECT_EQ(g.SellPrice(9), 1500);
  EXPECT_EQ(g.Pref("Wheel0GetCar9"), "0") << "the lesson's wheel shows as not owned";
  EXPECT_EQ(g.Pref("DefaultWheel"), "1");
  EXPECT_TRUE(g.IsShown("**/tut_Upgrade"));
  EXPECT_FALSE(g.IsShown("**/wheelClass"));
}

TEST(GarageWheels, AnOwnedWheelIsFittedFreeAndTheCarsOwnIsOwned) {
  Garage g;
  g.prefs().SetInt("Wheel3GetCar2", 1);
  g.Open(2, 700);
  g.OpenClass("rimButton");
  // The wheel a car comes with is the last entry of the changeable set, so with five entries it
  // would be index 4.
  const int own = static_cast<int>(vc::ChangeableWheels().size()) - 1;
  EXPECT_EQ(g.Pref("Wheel" + std::to_string(own) + "GetCar2"), "1");
  EXPECT_EQ(g.TextOf("**/WheelBtn_3/Price"), "");
  EXPECT_EQ(g.TextOf("**/WheelBtn_1/Price"), "$4000");
  ASSERT_TRUE(g.Click("**/WheelBtn_3"));
  EXPECT_FALSE(g.IsShown("**/buyWheelBtn"));
  // An owned wheel is saved by the press itself, with no purchase step.
  EXPECT_EQ(g.StoredLoadout()["wheel"], 3);
  // An unowned one is only looked at: nothing stored, and too dear.
  ASSERT_TRUE(g.Click("**/WheelBtn_1"));
  EXPECT_EQ(g.controller().wheelModelName(), vc::ChangeableWheels()[1].name);
  // The car shows wheel 1 while the record still holds 3. With 700 against a price of 4000 the
  // purchase then fails and the cash stays as it was.
  EXPECT_EQ(g.StoredLoadout()["wheel"], 3);
  ASSERT_TRUE(g.Click("**/buyWheelBtn"));
  EXPECT_TRUE(g.IsShown("**/customizationPanel_InsufficiantCash"));
  EXPECT_EQ(g.Cash(), 700);
}

// ---- spoilers ---------------------------------------------------------------------------------

TEST(GarageSpoilers, AnOwnedSpoilerPressedIsSavedAndTheOneTheCarLeavesWith) {
  Garage g;
  g.prefs().SetInt("Spoiler2GetCar8", 1);
  g.Open(8, 10000);
  g.OpenClass("spoilers");
  EXPECT_EQ(g.TextOf("**/SpoilerBtn_2/Price"), "");
  EXPECT_EQ(g.TextOf("**/SpoilerBtn_1/Price"), "$2500");
  ASSERT_TRUE(g.Click("**/SpoilerBtn_2"));
  EXPECT_FALSE(g.IsShown("**/buySpoilersBtn"));
  EXPECT_EQ(g.gm().current_SpoilerIndex, 2);
  EXPECT_EQ(g.StoredLoadout()["spoiler"], 2);
  // Another one tried on and not bought goes again on leaving.
  ASSERT_TRUE(g.Click("**/SpoilerBtn_3"));
  EXPECT_TRUE(g.IsShown("**/buySpoilersBtn"));
  // The button index picks the part: 3 is Spoiler_GT and 2 is Spoiler_HighWing, the owned one that
  // has to come back on leaving.
  EXPECT_TRUE(g.IsShown(g.OnCar("Spoilers/Spoiler_GT")));
  ASSERT_TRUE(g.Click("**/topPanel/backBtn"));
  EXPECT_TRUE(g.IsShown(g.OnCar("Spoilers/Spoiler_HighWing")));
  EXPECT_FALSE(g.IsShown(g.OnCar("Spoilers/Spoiler_GT")));
  EXPECT_EQ(g.StoredLoadout()["spoiler"], 2);
  EXPECT_EQ(g.Cash(), 10000);
}

TEST(GarageSpoilers, BuyingASpoilerChargesAndKeepsIt) {
  Garage g;
  // 1500 is exactly the price of spoiler 0, so the purchase brings the cash to 0.
  g.Open(8, 1500);
  g.OpenClass("spoilers");
  ASSERT_TRUE(g.Click("**/SpoilerBtn_0"));
  ASSERT_TRUE(g.Click("**/buySpoilersBtn"));
  EXPECT_EQ(g.Cash(), 0);
  EXPECT_EQ(g.SellPrice(8), 1500);
  EXPECT_EQ(g.Pref("Spoiler0GetCar8"), "1");
  EXPECT_EQ(g.StoredLoadout()["spoiler"], 0);
  // The purchase is marked in the spoiler manager's own list as well as under the stored key, and
  // the two must agree.
  EXPECT_TRUE(g.applier().GetSpoilerManager()->spoilers[0].isPurchased);
  EXPECT_EQ(g.Designs(), std::vector<std::string>{"Spoiler_0_Of_Car_8_Purchased"});
  ASSERT_TRUE(g.Click("**/topPanel/backBtn"));
  EXPECT_TRUE(g.IsShown(g.OnCar("Spoilers/Spoiler_Lip")));
}

// Each item is tried with its exact price and with one less, such as 2000 and 1999 for blue. A
// refused sale must leave cash, sale value, owned key and analytics untouched, and keep the
// preview's buy button up.
TEST(GarageShops, EveryShopSellsForExactlyItsPriceAndNotForOneLess) {
  struct Case {
    const char* classButton;
    const char* item;
    const char* buy;
    const char* ownedKey;
    int price;
    bool enough;
  };
  const Case cases[] = {
      {"bodyPaintButton", "ColorBtn_Blue", "buyColorBtn", "Color3GetCar11", 2000, true},
      {"bodyPaintButton", "ColorBtn_Blue", "buyColorBtn", "Color3GetCar11", 2000, false},
      {"rimButton", "WheelBtn_2", "buyWheelBtn", "Wheel2GetCar11", 3000, true},
      {"rimButton", "WheelBtn_2", "buyWheelBtn", "Wheel2GetCar11", 3000, false},
      {"spoilers", "SpoilerBtn_3", "buySpoilersBtn", "Spoiler3GetCar11", 5000, true},
      {"spoilers", "SpoilerBtn_3", "buySpoilersBtn", "Spoiler3GetCar11", 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.enough ? " with its price" : " with one less"));
    Garage g;
    const int cash = c.enough ? c.price : c.price - 1;
    g.Open(11, cash);
    g.OpenClass(c.classButton);
    ASSERT_TRUE(g.Click(std::string("**/") + c.item));
    ASSERT_TRUE(g.Click(std::string("**/") + c.buy));
    EXPECT_EQ(g.Cash(), c.enough ? 0 : cash);
    EXPECT_EQ(g.SellPrice(11), c.enough ? c.price : 0);
    // "none" stands for an absent key, so a refused sale may not even write a 0.
    EXPECT_EQ(g.Pref(c.ownedKey).value_or("none"), c.enough ? "1" : "none");
    EXPECT_EQ(g.IsShown("**/customizationPanel_InsufficiantCash"), !c.enough);
    EXPECT_EQ(g.IsShown(std::string("**/") + c.buy), !c.enough) << "the buy button waits while the cash is short";
    EXPECT_EQ(g.Designs().size(), c.enough ? 1u : 0u);
  }
}

// ---- the next visit -----------------------------------------------------------------------

TEST(GarageShops, WhatWasBoughtIsOwnedAndWornOnTheNextVisitAfterARestart) {
  Garage g;
  g.Open(2, 20000);
  g.OpenClass("bodyPaintButton");
  ASSERT_TRUE(g.Click("**/ColorBtn_Cyan"));
  ASSERT_TRUE(g.Click("**/buyColorBtn"));
  g.OpenClass("spoilers");
  ASSERT_TRUE(g.Click("**/SpoilerBtn_1"));
  ASSERT_TRUE(g.Click("**/buySpoilersBtn"));
  g.OpenClass("upgradeButton");
  ASSERT_TRUE(g.Click("**/BrakeUpgradeBtn"));
  ASSERT_TRUE(g.Click("**/buyUpgradesBtn"));
  // Read after the brake step is bought, so the next visit is compared with the upgraded value.
  const float brake = g.controller().brakeTorque;
  const int cash = g.Cash();
  // 2200 for the paint, 2500 for the spoiler and 600 for the brake step leave 14700.
  ASSERT_EQ(cash, 20000 - 2200 - 2500 - 600);
  ASSERT_TRUE(g.Click("**/topPanel/backBtn"));
  g.Tick(1.0);

  g.Restart();
  // Open writes the cash itself, so the same amount is passed in again; the last check then shows
  // that this visit charges nothing.
  g.Open(2, cash);
  EXPECT_EQ(g.BodyColor(), kPaints[6].color.ToColor()) << "the bought paint";
  EXPECT_TRUE(g.IsShown(g.OnCar("Spoilers/Spoiler_Wing")));
  EXPECT_FLOAT_EQ(g.controller().brakeTorque, brake);
  EXPECT_EQ(g.upgrades().brakeLevel, 1);
  g.OpenClass("bodyPaintButton");
  EXPECT_EQ(g.TextOf("**/ColorBtn_Cyan/Price"), "");
  EXPECT_FALSE(g.IsShown("**/ColorBtn_Cyan/Lock"));
  g.OpenClass("spoilers");
  EXPECT_EQ(g.TextOf("**/SpoilerBtn_1/Price"), "");
  g.OpenClass("upgradeButton");
  EXPECT_EQ(g.TextOf("**/BrakeUpgradeBtn/Title"), "BRAKE  LVL 1/5");
  // The three prices add up to 5300, and the sum outlasts the restart without being counted twice.
  EXPECT_EQ(g.SellPrice(2), 2200 + 2500 + 600);
  EXPECT_EQ(g.Cash(), cash);
}

}  // namespace
