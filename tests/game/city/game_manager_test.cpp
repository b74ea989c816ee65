// The city controller on the real city scene: where the player arrives on
// each start (first launch, every tutorial lesson, free play, back from the
// garage, back from a race), the stored settings it applies, the camera
// glides, and the HUD after the map panel closes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/audio_source.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ga_manager.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/city/car_entry.h"
#include "game/city/dealing.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/garage_entry.h"
#include "game/city/haggling.h"
#include "game/city/map_panel.h"
#include "game/city/office.h"
#include "game/city/parking.h"
#include "game/city/pause.h"
#include "game/city/races.h"
#include "game/city/travel.h"
#include "game/city/tutorial.h"
#include "game/city/wash.h"
#include "game/state/keys.h"
#include "platform/analytics_sdk/analytics_runtime.h"
#include "platform/minimap/minimap_route.h"
#include "platform/character/third_person_camera.h"
#include "platform/character/third_person_character.h"
#include "platform/touch_controls/joystick.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "game/ads/ad_networks.h"
#include "scenes/city/city_data.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vector3;
using testing_support::GameHarness;

// Starts the city from prepared stored values and checks where that puts the player, the cars, the
// camera and the HUD. City supplies the two scenes and the readers; a test writes its values to
// the store, calls Enter(), and then reads the result through GameManager and its features. The
// tutorial cases come from a table whose lesson index says how many flags of kChain are already
// set, while the free-play cases set every lesson flag with FinishTutorial(). Values stored after
// Enter() would miss the start that is meant to read them. The last group checks the scene itself,
// its wired fields and the city data loader.
constexpr float kNear = 0.05f;

// The city harness: stored values before the city loads, then readers for
// what the player sees.
class City : public GameHarness {
 public:
  City() {
    // The analytics facade lives in the start-up scene; the city finds it
    // there when it runs.
    AddScene("Services", [](engine::Scene& s) {
      s.CreateObject("GAManager")->AddComponent<GAManager>();
      // Supplies the ad layer as part of the start-up scene; the gameplay and idle timer check
      // looks for its AdNetworks instance after the city has loaded.
      scenes::CreateAdLayer(s);
    });
  }

  // Loads the city and lets its start and placements run.
  void Enter() {
    // The start-up scene goes first, so its objects exist when the city's own start looks for
    // them.
    ASSERT_TRUE(Load("Services"));
    ASSERT_TRUE(Load("DADodi"));
    // Placement happens after the scene's start and not inside Load(): the garage return case sees
    // the player not yet seated before this tick and seated after it.
    Tick(0.1);
  }

  // Looks the controller up on each call and keeps no copy, so after the city is reloaded it
  // returns the newly registered one. A reference taken before a reload must not be used after it.
  GameManager& gm() {
    GameManager* g = GameManager::Instance(engine());
    if (!g) ADD_FAILURE() << "no city controller";
    return *g;
  }
  // at() checks the range: an index past the list throws, and so does a negative one, since the
  // cast turns it into a very large number.
  engine::SceneObject* Car(int index) { return gm().allCars.at(static_cast<size_t>(index)).get(); }
  Car_Col_Detection* World(int index) { return Car(index)->GetComponent<Car_Col_Detection>(); }
  vehicle::CarController* Controller(int index) { return Car(index)->GetComponent<vehicle::CarController>(); }

  Vector3 PlayerPos() { return gm().player->transform()->position(); }
  // A kinematic body is not moved by forces, so the arrival cases take false to mean that the
  // player is free to walk.
  bool PlayerKinematic() { return gm().player->GetComponent<engine::Rigidbody>()->isKinematic(); }
  // Measures the full distance, height included, so a player left hanging above or sunk below the
  // point fails. That is stricter than CarAt(), which leaves height out.
  bool PlayerAt(const GameManager::PointRef& p) {
    return Vector3::Distance(PlayerPos(), p->transform()->position()) < kNear;
  }
  // On the spot seen from above: a car the player sits in floats on its
  // suspension.
  bool CarAt(int index, const engine::Transform& p) {
    const Vector3 d = Car(index)->transform()->position() - p.position();
    // Each axis is tested by itself: an offset of 0.09 on both x and z passes, while 0.11 on
    // either one fails. The height in d.y plays no part.
    return std::abs(d.x) < 0.1f && std::abs(d.z) < 0.1f;
  }
  // Seated: the driver figure shows, the character does not, the car drives.
  bool Seated(int index) {
    // All the signs have to agree. A visible driver figure is not enough if gm().car is another
    // car, or if this car's controller is off or is not the one registered as the player's
    // vehicle.
    return IsShown("**/playerInCar") && !gm().player->activeSelf() && gm().car.get() == Car(index) &&
           Controller(index)->enabled() && vehicle::CarController::ActivePlayerVehicle(engine()) == Controller(index);
  }
  // Finds the mud by the car's object name under allCars, so renaming a car in the scene changes
  // the path this looks up.
  bool Dirty(int index) { return IsShown("**/allCars/" + Car(index)->name() + "/mudBody"); }
  // The cases below read a cutoff of 1 as a washed car and the low starting values as a dirty one.
  // The dust layer has its own material and is read the same way.
  float MudCutoff(int index) { return World(index)->mudMaterial->GetFloat(engine::Material::kCutoff); }
  float DustCutoff(int index) { return World(index)->dustMaterial->GetFloat(engine::Material::kCutoff); }

  std::vector<analytics_sdk::RecordedEvent> Progressions() {
    return analytics_sdk::AnalyticsRuntime::Of(engine()).Events(analytics_sdk::kGameAnalyticsLibrary, "progression");
  }
  // Answers whether at least one such event was sent, not how many. All four fields have to match;
  // a missing field reads as empty text, which matches none of the lessons asked for, and the
  // search simply goes on.
  bool SentTutorialStart(const std::string& lesson, const std::string& phase) {
    for (auto& e : Progressions())
      if (e.fields.value("status", "") == "Start" && e.fields.value("progression01", "") == "Tutorial" &&
          e.fields.value("progression02", "") == lesson && e.fields.value("progression03", "") == phase)
        return true;
    return false;
  }
};

// ---- the tutorial chain ---------------------------------------------------------

// The flags of the resume chain, in order, from the tutorial's lesson table.
const std::vector<std::string> kChain = [] {
  // Built from the tutorial's own table, in its order and without the rows outside the chain. An
  // index into kChain is therefore a position among the chained lessons and can differ from the
  // row number in city::kLessons.
  std::vector<std::string> chain;
  for (const auto& lesson : city::kLessons)
    if (lesson.inChain) chain.emplace_back(lesson.flag);
  return chain;
}();

// A player past the tutorial has every lesson's flag.
void FinishTutorial(engine::Store& s) {
  // Goes over the whole table, so flags that kChain leaves out are set as well. The done flag is
  // stored separately and has to be set along with them.
  for (const auto& lesson : city::kLessons) s.SetInt(lesson.flag, 1);
  s.SetInt(city::kTutorialDoneFlag, 1);
}

// One start of the city partway through the tutorial. With lesson 3, kChain[0] to kChain[2] are
// set before the load. prepare may be null and adds stored values before the city loads; check
// reads the city afterwards.
struct LessonCase {
  const char* name;
  int lesson;  // index into kChain: every flag before it is set
  std::function<void(City&)> prepare;
  std::function<void(City&)> check;
};

// Shared by the rows in which the player is already driving. Seated() covers the HUD figure and
// the controller, CarAt() the place.
void SeatedInCar9At(City& c, const engine::Transform& point) {
  EXPECT_TRUE(c.Seated(9));
  EXPECT_TRUE(c.CarAt(9, point));
}

// Not to be confused with city::kLessons, the tutorial's table behind kChain. The lesson numbers
// follow the chain from 0 to 10, and 7 appears twice because the sale lesson resumes differently
// once the car is listed. Reordering or inserting a chained lesson shifts these numbers.
const LessonCase kLessons[] = {
    {"FirstLaunch", 0, nullptr,
     [](City& c) {
       GameManager& gm = c.gm();
       EXPECT_TRUE(c.PlayerAt(gm.tutorial().tut_OfcSpawnPoint));
       EXPECT_FALSE(c.PlayerKinematic());
       // Car 9 is already the current car although the player stands on foot and has not bought it
       // yet.
       EXPECT_EQ(gm.car.get(), c.Car(9));
       EXPECT_TRUE(c.Dirty(9));
       // Both cutoffs are below the 1 that a washed car reads, so mud and dust are showing.
       EXPECT_FLOAT_EQ(c.MudCutoff(9), 0.088f);
       EXPECT_FLOAT_EQ(c.DustCutoff(9), 0.275f);
       EXPECT_TRUE(c.IsShown("**/tut_MoveJoystickHand"));
       EXPECT_TRUE(c.IsShown("**/tut_MoveJoystickTxt"));
       EXPECT_FALSE(c.IsShown("**/tut_GoToBusStopArrows"));
       EXPECT_TRUE(c.IsShown("**/ActionRow/RunBtn"));
       EXPECT_FALSE(c.IsShown("**/ActionRow/LookAroundArea"));
       EXPECT_FALSE(c.IsShown("**/ActionRow/JumpBtn"));
       // The joystick still has its plain scale here. The controls lesson raises it to 1.3 when it
       // comes to the running step.
       EXPECT_FLOAT_EQ(c.Get<touch_controls::Joystick>("**/fp_Canvas/Controls/Joystick")->verticalMoveScale, 1.f);
       for (const char* key : {"ParkingLevels", "UnlockedParkingLevel", "StuntsLevel", "UnlockedStuntLevel"})
         EXPECT_EQ(c.Pref(key), "1") << key;
       EXPECT_TRUE(c.SentTutorialStart("_1", "_Controls_Start"));
     }},
    {"GoToBusStop", 1, nullptr,
     [](City& c) {
       // The same point as on a first launch; the bus arrows and the banner are what tell this
       // start from that one.
       EXPECT_TRUE(c.PlayerAt(c.gm().tutorial().tut_OfcSpawnPoint));
       EXPECT_EQ(c.gm().car.get(), c.Car(9));
       EXPECT_TRUE(c.Dirty(9));
       EXPECT_TRUE(c.IsShown("**/tut_GoToBusStopArrows"));
       EXPECT_TRUE(c.IsShown("**/instructionPanel"));
       EXPECT_EQ(c.TextOf("**/instructionText"), "GO TO BUS STOP");
     }},
    {"PurchaseCar", 2, nullptr,
     [](City& c) {
       EXPECT_TRUE(c.PlayerAt(c.gm().junkyard_Point));
       EXPECT_TRUE(c.Dirty(9));
       EXPECT_TRUE(c.IsShown("**/tut_PurchaseCarArrows"));
       EXPECT_EQ(c.TextOf("**/instructionText"), "GO TO THE JUNKYARD & BUY YOUR FIRST CAR");
     }},
    {"CarWash", 3, nullptr,
     [](City& c) {
       EXPECT_TRUE(c.PlayerAt(c.gm().tutorial().tut_NearCarSpawnPoint));
       EXPECT_FALSE(c.IsShown("**/junkYard"));
       EXPECT_TRUE(c.Dirty(9));
       // Without this an empty list would pass, because the loop below would have nothing to
       // check.
       ASSERT_FALSE(c.gm().tutorial().tut_CarDirtyWheels.empty());
       for (auto& wheel : c.gm().tutorial().tut_CarDirtyWheels) EXPECT_TRUE(wheel->activeInHierarchy());
       EXPECT_TRUE(c.IsShown("**/tut_GetInCarArrows"));
       EXPECT_EQ(c.TextOf("**/instructionText"), "GET IN CAR");
     }},
    {"Customize", 4, nullptr,
     [](City& c) {
       // Back from the garage: seated in car 9 at the wash station, clean.
       SeatedInCar9At(c, *c.gm().tutorial().tut_WashStationCarPoint);
       EXPECT_FALSE(c.Dirty(9));
       EXPECT_TRUE(c.IsShown("**/tut_instructionBG"));
       // The message box is shared between lessons and its icon changes with the text: Icon3 goes
       // with customizing, Icon2 with racing. Both are checked so that an icon left on from the
       // other message fails.
       EXPECT_FALSE(c.IsShown("**/tut_instructionBG/Icon2"));
       EXPECT_TRUE(c.IsShown("**/tut_instructionBG/Icon3"));
       EXPECT_EQ(c.TextOf("**/tut_instructionBGText"),
                 "YOUR CAR IS LOOKING NICE AND SHINY. NOW LET'S CUSTOMIZE YOUR CAR");
     }},
    {"GetLicense", 5, [](City& c) { c.prefs().SetInt(keys::ComesFromGarage, 1); },
     [](City& c) {
       // Seated, the licence test starts: the car held at the start while it fades in.
       EXPECT_TRUE(c.IsShown("**/playerInCar"));
       // Uses separate checks in place of Seated(), which would also demand an enabled controller
       // that is the registered player vehicle.
       EXPECT_EQ(c.gm().car.get(), c.Car(9));
       EXPECT_TRUE(c.CarAt(9, *c.gm().parking().parkingCarStartPoints.front()));
       EXPECT_TRUE(c.gm().parking().isParkingLevelStart);
       // prepare stored 1 here. The start uses the flag up, so the next launch is not taken for
       // another return from the garage.
       EXPECT_EQ(c.Pref("ComesFromGarage"), "0");
       EXPECT_FALSE(c.Dirty(9));
       EXPECT_FLOAT_EQ(c.MudCutoff(9), 1.f);
       EXPECT_FLOAT_EQ(c.DustCutoff(9), 1.f);
       EXPECT_TRUE(c.SentTutorialStart("_6", "_Parking_Start"));
     }},
    {"Racing", 6, nullptr,
     [](City& c) {
       // Seated; the car waits frozen at the start point until the message
       // box is confirmed.
       SeatedInCar9At(c, *c.gm().parking().parkingCarStartPoints.front());
       // While the body is kinematic the car cannot roll off the start point, however long the
       // message stays open.
       EXPECT_TRUE(c.Controller(9)->isKinematic());
       EXPECT_TRUE(c.IsShown("**/tut_instructionBG"));
       EXPECT_TRUE(c.IsShown("**/tut_instructionBG/Icon2"));
       EXPECT_FALSE(c.IsShown("**/tut_instructionBG/Icon3"));
       EXPECT_EQ(c.TextOf("**/tut_instructionBGText"),
                 "YOU'VE GOT YOUR DRIVING LICENSE. NOW LET'S RACE WITH OTHER RACERS TO PROVE YOURSELF WORTHY OF A "
                 "WORLD CHAMPION TITLE.");
       EXPECT_FALSE(c.Dirty(9));
     }},
    {"SellCar", 7, nullptr,
     [](City& c) {
       GameManager& gm = c.gm();
       EXPECT_EQ(gm.car.get(), c.Car(9));
       EXPECT_FALSE(c.Dirty(9));
       EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
       EXPECT_TRUE(c.IsShown("**/tut_instructionBG"));
       EXPECT_EQ(c.TextOf("**/tut_instructionBGText"),
                 "NOW IT'S TIME TO SELL YOUR CAR. GO NEAR TO THE CAR & PRESS PUT IT ON SALE.");
       EXPECT_TRUE(c.IsShown("**/sellCarArrows"));
       // The garage point comes from the car's own record, so the car stands where its own entry
       // says and not at a place shared by all cars.
       EXPECT_TRUE(c.CarAt(9, *c.Car(9)->GetComponent<CarCustomizationProcess>()->tut_AfterBuyGaragePoint));
       EXPECT_TRUE(c.PlayerAt(gm.ofc_SpawnPoint));
       EXPECT_TRUE(c.IsShown("**/cashCanvas/CashBar"));
       EXPECT_TRUE(c.IsShown("**/cashCanvas/XpBar"));
       EXPECT_TRUE(c.SentTutorialStart("_8", "_Sell_Car_Start"));
     }},
    {"SellCarAlreadyListed", 7, [](City& c) { c.prefs().SetString(keys::CarOnSale(9), keys::kTrue); },
     [](City& c) {
       // The same lesson as the row above, with the car's sale flag as the sole difference. That
       // flag changes the message and keeps the arrows away, since there is nothing left to put on
       // sale.
       EXPECT_EQ(c.TextOf("**/tut_instructionBGText"), "TALK TO THE BUYER AND SELL YOUR CAR.");
       EXPECT_FALSE(c.IsShown("**/sellCarArrows"));
     }},
    {"PurchaseAnotherCar", 8, nullptr,
     [](City& c) {
       EXPECT_TRUE(c.PlayerAt(c.gm().tutorial().tut_BuyAnotherCarPoint));
       EXPECT_TRUE(c.IsShown("**/tut_PurchaseAnotherCarArrows"));
       EXPECT_TRUE(c.IsShown("**/cashCanvas"));
       EXPECT_EQ(c.TextOf("**/instructionText"), "GO TO THE BUYER & PURCHASE ANOTHER CAR");
     }},
    {"Map", 9, nullptr,
     [](City& c) {
       EXPECT_EQ(c.Pref("ZoomIn"), "1");
       EXPECT_EQ(c.Pref("ZoomOut"), "1");
       EXPECT_TRUE(c.PlayerAt(c.gm().ofc_SpawnPoint));
       EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
       EXPECT_FALSE(c.IsShown("**/cashCanvas/CashBar"));
       EXPECT_FALSE(c.IsShown("**/cashCanvas/XpBar"));
       // Reads each icon's own switch. With activeInHierarchy, a hidden parent would be enough to
       // make this pass.
       for (auto& icon : c.gm().mapPanel().mapIconsOff) EXPECT_FALSE(icon->activeSelf());
     }},
    {"Stunt", 10, nullptr,
     [](City& c) {
       GameManager& gm = c.gm();
       // The stunt lesson moves the player from car 9 to car 0, and the stored StuntCar agrees
       // with it.
       EXPECT_EQ(gm.car.get(), c.Car(0));
       EXPECT_EQ(c.Pref("StuntCar"), "0");
       EXPECT_FALSE(c.IsShown("**/cashCanvas"));
       EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
       EXPECT_TRUE(c.IsShown("**/car_canvas"));
       EXPECT_TRUE(c.IsShown("**/stuntSelectionPanel"));
       EXPECT_TRUE(c.IsShown("**/tut_StuntPanel"));
     }},
};

// GoogleTest calls this to print a parameter, so a failure names the lesson and does not dump the
// bytes of the struct.
void PrintTo(const LessonCase& c, std::ostream* os) { *os << c.name; }

class TutorialArrival : public ::testing::TestWithParam<LessonCase> {};

// Sets the flags before the lesson, lets the row add its own values, loads the city, and then runs
// the checks shared by the lessons followed by the row's own.
TEST_P(TutorialArrival, ResumesAtTheFirstLessonNotDone) {
  const LessonCase& lesson = GetParam();
  City c;
  // For lesson 0 the loop sets nothing, which leaves the empty store of a first launch.
  for (int i = 0; i < lesson.lesson; ++i) c.prefs().SetInt(kChain[i], 1);
  // Calling an empty std::function throws, and most rows have none. It runs after the flags, so a
  // row could also change one of them.
  if (lesson.prepare) lesson.prepare(c);
  c.Enter();

  // Every lesson: the tutorial cars are out, the map and the challenge
  // points stay hidden, and once washed car 9 stays clean.
  // (The licence test shows car 9 alone.)
  if (std::string_view(lesson.name) != "GetLicense") EXPECT_TRUE(c.Car(0)->activeInHierarchy());
  EXPECT_TRUE(c.Car(9)->activeInHierarchy());
  EXPECT_FALSE(c.IsShown("**/map"));
  EXPECT_FALSE(c.IsShown("**/mapPoints"));
  // The wash is lesson 3, so its flag is set from lesson 4 on. At lesson 3 itself the car is still
  // dirty, which that row checks.
  if (lesson.lesson > 3) {
    EXPECT_FALSE(c.Dirty(9));
    EXPECT_FLOAT_EQ(c.MudCutoff(9), 1.f);
  }
  lesson.check(c);
}

// The row's name becomes the end of the test's name, so a single lesson can be run by filter.
// Names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(City, TutorialArrival, ::testing::ValuesIn(kLessons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialArrivalEdge, TheTowTruckFlagIsNotPartOfTheChain) {
  // The tow lesson runs only when the truck is called: a set or unset
  // "Tut_TowTruck" changes nothing about where the player resumes.
  for (int tow : {0, 1}) {
    City c;
    // Sets kChain[0] to kChain[8], which leaves index 9, the map lesson, as the first one not
    // done.
    for (int i = 0; i < 9; ++i) c.prefs().SetInt(kChain[i], 1);
    c.prefs().SetInt(keys::Tut_TowTruck, tow);
    c.Enter();
    EXPECT_EQ(c.gm().tutorial().ResumeLesson(), city::Lesson::Map) << tow;
  }
}

// ---- free play --------------------------------------------------------------------

TEST(FreePlayArrival, ThePlayerStartsOnFootAtTheOffice) {
  City c;
  FinishTutorial(c.prefs());
  c.Enter();
  GameManager& gm = c.gm();
  EXPECT_TRUE(c.PlayerAt(gm.ofc_SpawnPoint));
  EXPECT_FALSE(c.PlayerKinematic());
  EXPECT_TRUE(c.IsShown("**/mapPoints"));
  EXPECT_TRUE(c.IsShown("**/map"));
  EXPECT_TRUE(c.IsShown("**/cashCanvas"));
  EXPECT_TRUE(c.IsShown("**/fp_Canvas"));
  EXPECT_FALSE(c.IsShown("**/car_canvas"));
  EXPECT_FALSE(c.IsShown("**/raceSelectionPanel"));
  // The front trigger takes its free-play size; the two open slots take cars.
  EXPECT_EQ(gm.playerTrigger->localPosition(), Vector3(0, 1.0033f, 1.25f));
  // Position and scale are compared exactly because they are assigned constants, not results of
  // movement.
  EXPECT_EQ(gm.playerTrigger->localScale(), Vector3(0.591889f, 1.9467f, 2.192627f));
  // Guards the two indexed reads below: a shorter list stops the test here and does not read past
  // its end.
  ASSERT_GE(gm.dealershipParkingSlots.size(), 2u);
  EXPECT_TRUE(gm.dealershipParkingSlots[0]->activeInHierarchy());
  EXPECT_TRUE(gm.dealershipParkingSlots[1]->activeInHierarchy());
  // The tutorial's guidance stays away.
  EXPECT_FALSE(c.IsShown("**/tut_MoveJoystickHand"));
  EXPECT_FALSE(c.IsShown("**/instructionPanel"));

  // Reloading the city (a restart from the pause menu) registers the new
  // controller in place of the old one.
  ASSERT_TRUE(c.Load("DADodi"));
  c.Tick(0.1);
  ASSERT_TRUE(GameManager::Instance(c.engine()));
  // A controller surviving from the first load would belong to a scene that is no longer active,
  // so comparing scenes proves that the new one was registered.
  EXPECT_EQ(GameManager::Instance(c.engine())->gameObject()->scene(), c.engine().scenes().activeScene());
  EXPECT_TRUE(c.PlayerAt(c.gm().ofc_SpawnPoint));
}

TEST(FreePlayArrival, BackFromTheGarageTheCarReturnsRepairedWithThePlayerInIt) {
  City c;
  FinishTutorial(c.prefs());
  // The flag says that the player comes from the garage, GarageCar says with which car, and the
  // six pos and rot values say where it goes. The rotation is kept as three Euler angles in
  // degrees.
  c.prefs().SetInt(keys::ComesFromGarage, 1);
  c.prefs().SetInt(keys::GarageCar, 3);
  c.prefs().SetInt(keys::CarMine(3), 1);  // only an owned car goes to the garage
  c.prefs().SetFloat(keys::posX, -40.f);
  c.prefs().SetFloat(keys::posY, 0.5f);
  c.prefs().SetFloat(keys::posZ, 28.f);
  c.prefs().SetFloat(keys::rotX, 0.f);
  c.prefs().SetFloat(keys::rotY, 135.f);
  c.prefs().SetFloat(keys::rotZ, 0.f);
  // The car comes back from the garage's workshop with a dent, which the
  // city repairs before the player takes it.
  c.engine().scenes().AddSceneLoaded([&](engine::Scene& s) {
    // The callback is added before either load and runs for both scenes, so the name check keeps
    // it away from the start-up scene, where there is no car to dent.
    if (s.name() == "DADodi") c.Controller(3)->AddDamage(40.f);
  });
  // Loads by hand in place of Enter(), because Enter() would also run the tick and hide the moment
  // before placement.
  ASSERT_TRUE(c.Load("Services"));
  ASSERT_TRUE(c.Load("DADodi"));
  // Placed only once every car has run its own start.
  EXPECT_FALSE(c.Seated(3));
  c.Tick(0.1);

  EXPECT_TRUE(c.Seated(3));
  const engine::Transform* t = c.Car(3)->transform();
  // The height is left out, since a car with the player in it rests on its suspension and need not
  // sit at the stored 0.5.
  EXPECT_NEAR(t->position().x, -40.f, kNear);
  EXPECT_NEAR(t->position().z, 28.f, kNear);
  // Compares the turn as one angle between two rotations, with a degree of play. Comparing Euler
  // angles one by one could fail on two equal rotations written differently.
  EXPECT_NEAR(engine::Quaternion::Angle(t->rotation(), engine::Quaternion::Euler(0, 135, 0)), 0.f, 1.f);
  // The dent of 40 was added while the scene was loading, so a zero here means that the placement
  // repaired it.
  EXPECT_FLOAT_EQ(c.Controller(3)->damage(), 0.f);
  EXPECT_TRUE(c.IsShown("**/car_canvas"));
  EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
  EXPECT_EQ(c.Pref("ComesFromGarage"), "0");

  // The next start is an ordinary one: on foot at the office.
  c.Restart();
  // The store outlives the restart, but ComesFromGarage is back at 0 in it, so this start takes
  // the ordinary way to the office.
  ASSERT_TRUE(c.Load("Services"));
  ASSERT_TRUE(c.Load("DADodi"));
  c.Tick(0.1);
  EXPECT_TRUE(c.PlayerAt(c.gm().ofc_SpawnPoint));
  EXPECT_TRUE(c.gm().player->activeSelf());
  EXPECT_FALSE(c.IsShown("**/playerInCar"));
}

struct RaceReturn {
  const char* key;
  const char* open;
  const char* closed;
};

TEST(FreePlayArrival, BackFromARaceReopensThatStartPointsSelection) {
  // The two rows mirror each other, so opening the same panel for both tracks, or both panels at
  // once, fails in at least one row.
  const RaceReturn cases[] = {
      {"RaceTrack1", "raceSelectionPanel", "raceSelectionPanel2"},
      {"RaceTrack2", "raceSelectionPanel2", "raceSelectionPanel"},
  };
  for (const RaceReturn& r : cases) {
    SCOPED_TRACE(r.key);
    City c;
    FinishTutorial(c.prefs());
    c.prefs().SetInt(r.key, 1);
    c.prefs().SetInt(keys::PlayerRaceCar, 6);
    c.Enter();
    EXPECT_TRUE(c.IsShown(std::string("**/") + r.open));
    EXPECT_FALSE(c.IsShown(std::string("**/") + r.closed));
    EXPECT_FALSE(c.IsShown("**/map"));
    EXPECT_FALSE(c.IsShown("**/cashCanvas"));
    EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
    EXPECT_TRUE(c.IsShown("**/car_canvas"));
    // The car from PlayerRaceCar is the current one again, so the driving HUD checked above
    // belongs to car 6.
    EXPECT_EQ(c.gm().car.get(), c.Car(6));
  }
}

// ---- stored indices outside the city's lists ----------------------------------------

struct BadIndex {
  const char* name;
  // Writes the bad value together with whatever else the case needs; it runs after
  // FinishTutorial(), so each case is a free-play start.
  std::function<void(engine::Store&)> store;
  // A part of the expected log line, enough to tell which stored value was refused.
  const char* logged;
};

TEST(FreePlayArrival, AStoredIndexOutsideItsListKeepsThePlayerWhereTheyAre) {
  const BadIndex cases[] = {
      {"GarageCar past the list",
       [](engine::Store& s) {
         // A return from the garage is stored in full, so the index is what is wrong with it and
         // not a missing flag.
         s.SetInt(keys::ComesFromGarage, 1);
         s.SetInt(keys::GarageCar, 40);
       },
       "GarageCar"},
      {"negative PlayerRaceCar",
       [](engine::Store& s) {
         s.SetInt(keys::RaceTrack1, 1);
         s.SetInt(keys::PlayerRaceCar, -2);
       },
       "PlayerRaceCar"},
      {"CurrentXpLvl past the table", [](engine::Store& s) { s.SetInt(keys::CurrentXpLvl, 500); },
       "outside the level table"},
  };
  for (const BadIndex& b : cases) {
    SCOPED_TRACE(b.name);
    City c;
    FinishTutorial(c.prefs());
    b.store(c.prefs());
    ASSERT_TRUE(c.Load("Services"));
    ASSERT_TRUE(c.Load("DADodi"));
    // Taken between the load and the first tick, this is the place the scene gives the player
    // before any placement. Enter() would have ticked already.
    const Vector3 built = c.PlayerPos();
    c.Tick(0.5);
    EXPECT_EQ(c.engine().log().Count(b.logged), 1) << "one line naming " << b.logged;
    // Warnings and errors are added together, so the level of the line is left open, but a second
    // complaint of either kind fails.
    EXPECT_EQ(c.engine().log().Count(engine::LogLevel::Warning) + c.engine().log().Count(engine::LogLevel::Error), 1)
        << "and nothing else";
    // With the index refused, no placement takes over: the player stays at the scene's own
    // position, on foot and free to move.
    EXPECT_LT(Vector3::Distance(c.PlayerPos(), built), kNear);
    EXPECT_TRUE(c.gm().player->activeSelf());
    EXPECT_FALSE(c.IsShown("**/playerInCar"));
    EXPECT_FALSE(c.IsShown("**/raceSelectionPanel"));
    EXPECT_FALSE(c.PlayerKinematic()) << "the player can walk on";
  }
}

// ---- the office sign ----------------------------------------------------------------

TEST(CityStart, TheOfficeSignShowsTheStoredNameOrGivesItsOwn) {
  {
    City c;
    c.Enter();
    // The default is written back to the store as well as shown, so the sign and the stored name
    // agree from the first start on.
    EXPECT_EQ(c.Pref("OfficeName"), "MY DEALERSHIP") << "an empty name takes the sign's own text";
    EXPECT_EQ(c.TextOf("**/officeNametxt"), "MY DEALERSHIP");
  }
  City c;
  c.prefs().SetString(keys::OfficeName, "Joe's Motors");
  c.Enter();
  EXPECT_EQ(c.TextOf("**/officeNametxt"), "Joe's Motors");
  EXPECT_EQ(c.Pref("OfficeName"), "Joe's Motors");
}

// ---- settings -------------------------------------------------------------------

struct SoundCase {
  const char* sound;
  const char* music;
  // sfxMuted is expected of both the button sound and the door sound, which follow the one Sound
  // setting.
  bool soundIconOn, soundIconOff, sfxMuted;
  bool musicIconOn, musicIconOff, musicMuted;
};

TEST(CitySettings, StoredSoundAndMusicAreApplied) {
  // The first two rows set sound and music to opposite values, so code that mixed up the two
  // settings would fail. The match is exact: "off" in small letters does not count as "OFF".
  const SoundCase cases[] = {
      {"ON", "OFF", true, false, false, false, true, true},
      {"OFF", "ON", false, true, true, true, false, false},
      {"OFF", "OFF", false, true, true, false, true, true},
      // Anything else leaves the scene's own state: sound on, music on.
      {"off", "", true, false, false, true, false, false},
      {"", "Loud", true, false, false, true, false, false},
  };
  for (const SoundCase& s : cases) {
    SCOPED_TRACE(std::string(s.sound) + "/" + s.music);
    City c;
    c.prefs().SetString(keys::Sound, s.sound);
    c.prefs().SetString(keys::Music, s.music);
    c.Enter();
    GameManager& gm = c.gm();
    // The icons' own switches are read, so the result does not depend on whether the panel around
    // them is open.
    EXPECT_EQ(gm.pause().soundOn->activeSelf(), s.soundIconOn);
    EXPECT_EQ(gm.pause().soundOff->activeSelf(), s.soundIconOff);
    EXPECT_EQ(gm.buttonSound->mute, s.sfxMuted);
    EXPECT_EQ(gm.doorOpenSound->mute, s.sfxMuted);
    EXPECT_EQ(gm.pause().musicOn->activeSelf(), s.musicIconOn);
    EXPECT_EQ(gm.pause().musicOff->activeSelf(), s.musicIconOff);
    EXPECT_EQ(gm.bgMusic->mute, s.musicMuted);
  }
}

// What one stored graphics name should lead to. Ring roads are dropped at Low and kept from Medium
// on, while soft shadows appear at High alone.
struct GraphicCase {
  const char* graphic;
  int level;
  engine::LightShadows shadows;
  bool ringRoads;
};

TEST(CitySettings, StoredGraphicsAreApplied) {
  const GraphicCase cases[] = {
      {"Low", 1, engine::LightShadows::None, false},
      {"Medium", 2, engine::LightShadows::None, true},
      {"High", 3, engine::LightShadows::Soft, true},
  };
  for (const GraphicCase& g : cases) {
    SCOPED_TRACE(g.graphic);
    City c;
    c.prefs().SetString(keys::Graphic, g.graphic);
    c.Enter();
    EXPECT_EQ(c.engine().quality().GetQualityLevel(), g.level);
    EXPECT_EQ(c.gm().directionalLight->shadows, g.shadows);
    // An empty list would pass this loop; the next test asserts that there are two ring roads.
    for (auto& road : c.gm().ringRoads) EXPECT_EQ(road->activeSelf(), g.ringRoads);
  }
}

TEST(CitySettings, AnUnknownGraphicLeavesTheSceneAsBuilt) {
  City c;
  // 4 is none of the levels that the three known names choose, so finding it unchanged shows that
  // the unknown name did not fall back to one of them.
  c.engine().quality().SetQualityLevel(4);
  c.prefs().SetString(keys::Graphic, "Ultra");
  c.Enter();
  EXPECT_EQ(c.engine().quality().GetQualityLevel(), 4);
  EXPECT_EQ(c.gm().directionalLight->shadows, engine::LightShadows::Soft);
  ASSERT_EQ(c.gm().ringRoads.size(), 2u);
  for (auto& road : c.gm().ringRoads) EXPECT_TRUE(road->activeSelf());
}

// The expected input mode and on-screen controls for one stored name. Tilt needs neither the
// arrows nor the wheel, so both are false there.
struct ControlsCase {
  const char* controls;
  vehicle::MobileInputMode mode;
  bool arrows, wheel;
};

TEST(CitySettings, StoredControlsAreApplied) {
  // Before the city loads, the package is left in a mode the scene does not
  // choose, so an untouched mode shows.
  const ControlsCase cases[] = {
      {"Arrow", vehicle::MobileInputMode::TouchScreen, true, false},
      {"Steering", vehicle::MobileInputMode::SteeringWheel, false, true},
      {"Tilt", vehicle::MobileInputMode::Tilt, false, false},
      // Unknown: the controls as the scene has them, the mode as it was.
      {"Joystick", vehicle::MobileInputMode::Tilt, true, false},
      {"", vehicle::MobileInputMode::Tilt, true, false},
  };
  for (const ControlsCase& k : cases) {
    SCOPED_TRACE(k.controls);
    City c;
    auto& settings = vehicle::VehicleSettings::Of(c.engine());
    settings.mobileInputMode = vehicle::MobileInputMode::Tilt;
    // Preset 1 is chosen so that the 4 expected at the end has to come from the city's start.
    settings.SelectHandlingPreset(1);
    c.prefs().SetString(keys::Controls, k.controls);
    c.Enter();
    EXPECT_EQ(settings.mobileInputMode, k.mode);
    ASSERT_EQ(c.gm().arrowControls.size(), 2u);
    for (auto& arrow : c.gm().arrowControls) EXPECT_EQ(arrow->activeSelf(), k.arrows);
    // The mode was Tilt beforehand, so it cannot tell the "Tilt" row from an unknown name. The
    // arrows can: they go away for "Tilt" and stay for a name that is not known.
    EXPECT_EQ(c.gm().steeringControls->activeSelf(), k.wheel);
    EXPECT_EQ(settings.handlingPreset(), 4) << "the city always drives with preset 4";
  }
}

TEST(CitySettings, TheCityRunsAt120FramesWithoutVsync) {
  City c;
  c.Enter();
  EXPECT_EQ(c.engine().application().targetFrameRate(), 120);
  EXPECT_EQ(c.engine().application().vSyncCount(), 0);
}

TEST(CityStart, TheAdLayerStartsCountingGameplayAndIdleTime) {
  City c;
  FinishTutorial(c.prefs());
  c.Enter();
  auto* ads = TavrenRemoteAds::AdNetworks::Instance(c.engine());
  // ASSERT and not EXPECT, because the next two lines go through this pointer.
  ASSERT_TRUE(ads);
  EXPECT_TRUE(ads->IsGameplayBreakTimerRunning());
  EXPECT_TRUE(ads->IsIdleTimerRunning());
}

// ---- camera glides ------------------------------------------------------------------

class CameraGlide : public ::testing::Test {
 protected:
  // Runs before each glide test, so each gets its own city in free play with the camera at its
  // starting pose.
  void SetUp() override {
    FinishTutorial(c.prefs());
    c.Enter();
    // A glide holds the player camera; its orbit controller is off meanwhile.
    cam = c.gm().playerCam->transform();
    // Left on, the orbit controller would move the same camera in the same frame, and the measured
    // distance would no longer be the glide's alone.
    cam->gameObject()->GetComponent<character::ThirdPersonCamera>()->SetEnabled(false);
    target = c.gm().office().computerCamTarget->transform();
  }
  City c;
  // Neither pointer owns anything: both lead into the scene held by c and hold good as long as
  // that scene stays loaded.
  engine::Transform* cam = nullptr;
  engine::Transform* target = nullptr;
};

TEST_F(CameraGlide, AtAVeryLowFrameRateTheCameraLandsOnItsTargetInOneFrame) {
  GameManager& gm = c.gm();
  const Vector3 startPos = cam->position();
  const engine::Quaternion startRot = cam->rotation();
  // A frame of a whole second: three times the remaining way, unclamped.
  c.engine().time().SetMaximumDeltaTime(1.f);
  gm.office().isComputerCamIn = true;
  // The glide covers three times the frame time as a share of the way: 3 × 1.0 = 3. Without
  // holding that to 1, a camera 10 units away would travel 30 and end 20 beyond its target.
  c.engine().Frame(1.0);
  EXPECT_LT(Vector3::Distance(cam->position(), target->position()), 1e-3f);
  EXPECT_LT(engine::Quaternion::Angle(cam->rotation(), target->rotation()), 0.1f);

  // And back to the stored start pose, also in one frame.
  gm.office().computerCamStartPos = startPos;
  gm.office().computerCamStartRot = startRot;
  // The inward flag is cleared before the outward one is set, so the two glides do not pull on the
  // camera in the same frame.
  gm.office().isComputerCamIn = false;
  gm.office().isComputerCamOut = true;
  c.engine().Frame(1.0);
  EXPECT_LT(Vector3::Distance(cam->position(), startPos), 1e-3f);
  EXPECT_LT(engine::Quaternion::Angle(cam->rotation(), startRot), 0.1f);
}

TEST_F(CameraGlide, AtAnOrdinaryFrameRateEachFrameCoversItsShareOfTheWay) {
  GameManager& gm = c.gm();
  const float before = Vector3::Distance(cam->position(), target->position());
  gm.office().isComputerCamIn = true;
  c.engine().Frame(0.02);
  // 3 × 0.02 s is 0.06 of the way, so 0.94 remains: from 10 units away the camera is left at 9.4.
  // The allowance scales with the distance, a thousandth of it.
  EXPECT_NEAR(Vector3::Distance(cam->position(), target->position()), before * (1.f - 0.06f), before * 1e-3f);

  // The buy/sell glide runs on its own flags, toward its own target.
  gm.office().isComputerCamIn = false;
  // Car 9 supplies the seller's camera point. The glide needs its target set before the flag goes
  // on, since it moves towards whatever is stored there.
  engine::SceneObject* seller = c.Car(9)->Find("SellerTrigger/CamTarget");
  gm.haggling().buy_Sell_CarCamTarget = seller->transform();
  // Measured afresh, because the office glide above has already moved the camera.
  const float toSeller = Vector3::Distance(cam->position(), seller->transform()->position());
  gm.haggling().is_Buy_Sell_CarCamIn = true;
  c.engine().Frame(0.02);
  EXPECT_NEAR(Vector3::Distance(cam->position(), seller->transform()->position()), toSeller * (1.f - 0.06f),
              toSeller * 1e-3f);
}

// ---- the HUD after the map panel ---------------------------------------------------------

TEST(CheckUI, AnEnlargedMapHidesTheHudAroundIt) {
  City c;
  FinishTutorial(c.prefs());
  c.Enter();
  GameManager& gm = c.gm();
  // Puts up an objective first, so that there is a banner for the enlarged map to hide and for
  // closing it to bring back.
  gm.ShowBanner("FOLLOW MAP & PICK UP CAR");
  gm.mapPanel().isMapSizeInc = true;
  // CheckUI() switches the HUD at once, with no frame in between. It reads isMapSizeInc, so the
  // flag has to be set before the call.
  gm.mapPanel().CheckUI();
  EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
  EXPECT_FALSE(c.IsShown("**/instructionPanel"));
  EXPECT_FALSE(c.IsShown("**/cashCanvas"));

  // Closing it brings the HUD back, with the objective that was showing.
  gm.mapPanel().isMapSizeInc = false;
  // The banner's text is not set a second time: hiding the panel leaves the text in place, and
  // CheckUI() shows the panel again because of it.
  gm.mapPanel().CheckUI();
  EXPECT_TRUE(c.IsShown("**/fp_Canvas"));
  EXPECT_TRUE(c.IsShown("**/cashCanvas"));
  EXPECT_TRUE(c.IsShown("**/instructionPanel"));
  EXPECT_FALSE(c.IsShown("**/car_canvas"));
}

TEST(CheckUI, WhileDrivingTheDrivingHudIsTheOneSwitched) {
  City c;
  FinishTutorial(c.prefs());
  c.prefs().SetInt(keys::CarMine(2), 1);  // only an owned car is driven
  c.Enter();
  GameManager& gm = c.gm();
  // GetInCarBtn() acts on the current car, so gm.car is set before the call.
  gm.car = c.Car(2);
  gm.GetInCarBtn();
  ASSERT_TRUE(c.IsShown("**/car_canvas"));
  gm.mapPanel().isMapSizeInc = true;
  gm.mapPanel().CheckUI();
  EXPECT_FALSE(c.IsShown("**/car_canvas"));
  gm.mapPanel().isMapSizeInc = false;
  gm.mapPanel().CheckUI();
  // Which HUD returns depends on whether the player is driving, so the on-foot canvas must stay
  // away here.
  EXPECT_TRUE(c.IsShown("**/car_canvas"));
  EXPECT_FALSE(c.IsShown("**/fp_Canvas"));
  // A blank objective stays hidden.
  EXPECT_FALSE(c.IsShown("**/instructionPanel"));
  gm.instructionText->SetText("   ");
  // Three spaces are not an empty string, yet they have to count as no objective; a plain test for
  // emptiness would show a bare banner.
  gm.mapPanel().CheckUI();
  EXPECT_FALSE(c.IsShown("**/instructionPanel"));
}

TEST(CheckUI, ClosingTheMapDuringItsLessonFadesOnToTheMapIcons) {
  City c;
  for (int i = 0; i < 9; ++i) c.prefs().SetInt(kChain[i], 1);
  c.Enter();
  GameManager& gm = c.gm();
  // Sets up by hand the moment the lesson asks for the map to be closed: map open, closing panel
  // and hand showing, cash bar away. This saves playing the lesson's earlier steps.
  gm.map->SetActive(true);
  gm.tutorial().tut_CloseMapPanel->SetActive(true);
  gm.tutorial().tut_CloseMapHand->SetActive(true);
  gm.cashCanvas->SetActive(false);
  gm.mapPanel().isMapSizeInc = false;
  gm.mapPanel().CheckUI();
  EXPECT_FALSE(c.IsShown("**/tut_CloseMapPanel"));
  EXPECT_FALSE(c.IsShown("**/tut_CloseMapHand"));
  EXPECT_FALSE(c.IsShown("**/fp_Canvas")) << "the lesson keeps the on-foot HUD away";
  // The map is still up at 0.9 s and gone at 1.1 s, so the switch comes about a second after
  // closing, behind the fade, and not at once.
  c.Tick(0.9);
  EXPECT_TRUE(c.IsShown("**/map"));
  c.Tick(0.2);
  EXPECT_FALSE(c.IsShown("**/map"));
  EXPECT_TRUE(c.IsShown("**/cashCanvas"));
}

// ---- the pump re-arm ---------------------------------------------------------------------

TEST(PumpReArm, APumpServesTheCarAgainOnlyOnceItHasDrivenAway) {
  City c;
  FinishTutorial(c.prefs());
  c.Enter();
  GameManager& gm = c.gm();
  engine::SceneObject* pump = c.Find("**/GasStation_South/Pump_0/PumpArea");
  ASSERT_TRUE(pump);
  gm.car = c.Car(2);
  // 10 units from the pump is too near to switch it back on and the 30 used below is enough, so
  // the distance that counts lies between the two.
  c.Car(2)->transform()->SetPosition(pump->transform()->position() + Vector3{0, 0, 10});
  pump->SetActive(false);
  // The pump is switched off and remembered here, the state in which it waits for the car to
  // leave. Both are needed: the reference tells the fuel code which pump to switch on again.
  gm.fuel().refillCollider = pump;
  c.Frames(2);
  EXPECT_FALSE(pump->activeSelf());
  c.Car(2)->transform()->SetPosition(pump->transform()->position() + Vector3{0, 0, 30});
  c.Frames(1);
  EXPECT_TRUE(pump->activeSelf());
  // The reference is dropped along with the re-arm, so no pump is left waiting.
  EXPECT_FALSE(gm.fuel().refillCollider);
}

// ---- the scene data -------------------------------------------------------------------------

TEST(CityData, TheShippedCityHasEveryPlaceTheGameNeeds) {
  City c;
  c.Enter();
  GameManager& gm = c.gm();
  ASSERT_GE(gm.allCars.size(), 12u);
  for (size_t i = 0; i < gm.allCars.size(); ++i) {
    const auto* record = gm.allCars[i]->GetComponent<CarCustomizationProcess>();
    ASSERT_TRUE(record);
    // The position in allCars and the car's own index have to agree, because the index also picks
    // the car's stored keys: CarMine(3) must mean allCars[3].
    EXPECT_EQ(record->car_Index, static_cast<int>(i));
    EXPECT_GT(record->carPrice, 0);
    // A lowest offer above the price would leave no room to haggle; the two may be equal.
    EXPECT_LE(record->minimunOffer, record->carPrice);
    EXPECT_FALSE(record->buyer_CarPrice.empty());
  }
  EXPECT_GE(gm.dealershipParkingSlots.size(), 8u);
  // Six locked slots and the two open ones of free play make up the eight asked for above.
  EXPECT_EQ(c.Find("**/lockedParkingSlots")->childCount(), 6);
  // These children are reached by position and not by name, so adding or moving an object under
  // the canvas can break this line without any name changing.
  EXPECT_EQ(gm.car_canvas->GetChild(8)->childCount(), 18);
  EXPECT_EQ(gm.fp_Canvas->GetChild(0)->GetChild(0)->childCount(), 5);
  EXPECT_EQ(gm.cashCanvas->childCount(), 2);
  // Every panel is in the scene and hidden when the city starts.
  for (const char* panel :
       {"purchaseChatPanel", "sellChatPanel", "bargain_free_Purchase_Panel", "bargainWithSellerPanel",
        "bargainWithBuyerPanel", "putPriceOnCarPanel", "computerPanel", "computerPanel_OwnedCars", "transportPanel",
        "travelingPanel", "pausePanel", "changeOfcNamePanel", "refillPetrolPanel", "refillingBarImage",
        "callTowTruckPanel", "licensePanel", "raceSelectionPanel", "raceSelectionPanel2", "parkingSelectionPanel",
        "stuntSelectionPanel", "parking_LvlComplete", "parking_LvlFailed", "parkingSkipLvlPanel",
        "player_InsufficiantCash", "car_InsufficiantCash", "customizationPanel_InsufficiantCash",
        "insuffCoinsForRace", "carWashLock", "garageLock", "consentPanel", "fadePanel", "carCanvas_Fade"}) {
    // Existence is asserted first, so that a false from IsShown() on the next line means hidden
    // and not absent.
    ASSERT_TRUE(c.Exists(std::string("**/") + panel)) << panel;
    EXPECT_FALSE(c.IsShown(std::string("**/") + panel)) << panel;
  }
  // Counts errors alone; a warning during the start does not fail this.
  EXPECT_EQ(c.engine().log().Count(engine::LogLevel::Error), 0);
}

// Every wired field points at the object named after it, so a script or a
// test finds it as "**/<field>".
TEST(CityData, EveryFieldIsWiredToTheObjectNamedAfterIt) {
  City c;
  c.Enter();
  GameManager& gm = c.gm();
  using G = GameManager;
  // Pairs each name with a pointer to the member, so a mismatch can be reported by name. A newly
  // wired field is checked once it has a row here.
  const std::pair<const char*, G::ObjectRef G::*> objects[] = {
      {"player", &G::player}, {"playerCam", &G::playerCam}, {"carCam", &G::carCam},
      {"towTruck", &G::towTruck}, {"junkYard", &G::junkYard},
      {"fp_Canvas", &G::fp_Canvas},
      {"car_canvas", &G::car_canvas}, {"cashCanvas", &G::cashCanvas}, {"map", &G::map},
      {"instructionPanel", &G::instructionPanel}, {"tut_instructionBG", &G::tut_instructionBG},
      {"getIncarButton", &G::getIncarButton},
      {"steeringControls", &G::steeringControls}, {"jostickHat", &G::jostickHat},
      {"player_InsufficiantCash", &G::player_InsufficiantCash}, {"car_InsufficiantCash", &G::car_InsufficiantCash},
      {"customizationPanel_InsufficiantCash", &G::customizationPanel_InsufficiantCash},
      {"fadePanel", &G::fadePanel},
      {"carCanvas_Fade", &G::carCanvas_Fade},
  };
  // Checks that the field is set, that its object bears the field's name, and that a search by
  // that name finds this very object. The last check catches a second object of the same name that
  // the search would reach first. Its ASSERT leaves just the lambda, so the remaining rows are
  // still checked.
  auto wired = [&](const char* name, engine::SceneObject* o) {
    ASSERT_TRUE(o) << name << " is not wired";
    EXPECT_EQ(o->name(), name);
    EXPECT_EQ(c.Find(std::string("**/") + name), o) << name;
  };
  for (const auto& [name, field] : objects) wired(name, (gm.*field).get());
  // The features' own objects, wired into the feature.
  using H = city::Haggling;
  const std::pair<const char*, G::ObjectRef H::*> haggling[] = {
      {"buyCarButton", &H::buyCarButton}, {"sellCarButton", &H::sellCarButton},
      {"purchaseChatPanel", &H::purchaseChatPanel}, {"sellChatPanel", &H::sellChatPanel},
      {"bargain_free_Purchase_Panel", &H::bargain_free_Purchase_Panel},
      {"bargainWithSellerPanel", &H::bargainWithSellerPanel}, {"bargainWithBuyerPanel", &H::bargainWithBuyerPanel},
  };
  for (const auto& [name, field] : haggling) wired(name, (gm.haggling().*field).get());
  using O = city::Office;
  const std::pair<const char*, G::ObjectRef O::*> office[] = {
      {"putItOnSaleButton", &O::putItOnSaleButton}, {"removeItFromSaleButton", &O::removeItFromSaleButton},
      {"useComputerButton", &O::useComputerButton}, {"putPriceOnCarPanel", &O::putPriceOnCarPanel},
      {"computerPanel", &O::computerPanel}, {"computerPanel_OwnedCars", &O::computerPanel_OwnedCars},
      {"computerPanel_Content", &O::computerPanel_Content}, {"placeHolder_Content", &O::placeHolder_Content},
      {"changeOfcNamePanel", &O::changeOfcNamePanel}, {"officeTxtChangeCamera", &O::officeTxtChangeCamera},
  };
  for (const auto& [name, field] : office) wired(name, (gm.office().*field).get());
  wired("consentPanel", gm.dealing().consentPanel.get());
  // These fields belong to several features, so no single member-pointer type fits. The table
  // holds the plain pointers, and an unset one arrives as null for wired() to report.
  const std::pair<const char*, engine::SceneObject*> featureObjects[] = {
      {"playerInCar", gm.carEntry().playerInCar.get()}, {"exitCarButton", gm.carEntry().exitCarButton.get()},
      {"carResetBtn", gm.carEntry().carResetBtn.get()}, {"spoilers", gm.carEntry().spoilers.get()},
      {"refillPetrolPanel", gm.fuel().refillPetrolPanel.get()},
      {"refillingBarImage", gm.fuel().refillingBarImage.get()},
      {"callTowTruckPanel", gm.fuel().callTowTruckPanel.get()}, {"callTowTruckBtn", gm.fuel().callTowTruckBtn.get()},
      {"licensePanel", gm.parking().licensePanel.get()},
      {"parkingSelectionPanel", gm.parking().parkingSelectionPanel.get()},
      {"parking_LvlComplete", gm.parking().parking_LvlComplete.get()},
      {"parking_LvlFailed", gm.parking().parking_LvlFailed.get()},
      {"parkingSkipLvlPanel", gm.parking().parkingSkipLvlPanel.get()},
      {"mapPoints", gm.races().mapPoints.get()}, {"raceSelectionPanel", gm.races().raceSelectionPanel.get()},
      {"raceSelectionPanel2", gm.races().raceSelectionPanel2.get()},
      {"stuntSelectionPanel", gm.races().stuntSelectionPanel.get()},
      {"insuffCoinsForRace", gm.races().insuffCoinsForRace.get()},
      {"busTravelButton", gm.travel().busTravelButton.get()}, {"transportPanel", gm.travel().transportPanel.get()},
      {"travelingPanel", gm.travel().travelingPanel.get()},
      {"minimapRenderer", gm.mapPanel().minimapRenderer.get()}, {"mapMarker", gm.mapPanel().mapMarker.get()},
      {"carWashLock", gm.wash().carWashLock.get()}, {"garageLock", gm.garageEntry().garageLock.get()},
      {"pausePanel", gm.pause().pausePanel.get()}, {"soundOn", gm.pause().soundOn.get()},
      {"soundOff", gm.pause().soundOff.get()}, {"musicOn", gm.pause().musicOn.get()},
      {"musicOff", gm.pause().musicOff.get()},
  };
  for (const auto& [name, o] : featureObjects) wired(name, o);
  // The tutorial's objects are wired into the tutorial, under the same names.
  using T = city::Tutorial;
  city::Tutorial& tut = gm.tutorial();
  const std::pair<const char*, T::ObjectRef T::*> tutObjects[] = {
      {"tut_GoToBusStopArrows", &T::tut_GoToBusStopArrows}, {"tut_PurchaseCarArrows", &T::tut_PurchaseCarArrows},
      {"tut_GetInCarArrows", &T::tut_GetInCarArrows}, {"tut_PurchaseAnotherCarArrows", &T::tut_PurchaseAnotherCarArrows},
      {"tut_GetInCarArrowsAfterAnotherPurchase", &T::tut_GetInCarArrowsAfterAnotherPurchase},
      {"sellCarArrows", &T::sellCarArrows}, {"tut_Panel", &T::tut_Panel}, {"tut_JunkyardHand", &T::tut_JunkyardHand},
      {"tut_GoHand", &T::tut_GoHand}, {"tut_BuyPanel", &T::tut_BuyPanel}, {"tut_BuyHand", &T::tut_BuyHand},
      {"tut_BuyerPanel", &T::tut_BuyerPanel}, {"tut_BuyerHand", &T::tut_BuyerHand},
      {"tut_AnotherBuyPanel", &T::tut_AnotherBuyPanel}, {"tut_AnotherBuyHand", &T::tut_AnotherBuyHand},
      {"tut_RacePanel", &T::tut_RacePanel}, {"tut_RaceCircuitHand", &T::tut_RaceCircuitHand},
      {"tut_RaceCircuitSelectedHand", &T::tut_RaceCircuitSelectedHand}, {"tut_RaceHand", &T::tut_RaceHand},
      {"tut_BrakeCollider", &T::tut_BrakeCollider}, {"tut_BrakeHand", &T::tut_BrakeHand},
      {"tut_ChangeCameraAngles", &T::tut_ChangeCameraAngles}, {"tut_StuntPanel", &T::tut_StuntPanel},
      {"tut_StuntBackBtn", &T::tut_StuntBackBtn}, {"tut_CarWashCutScene", &T::tut_CarWashCutScene},
      {"tut_CarWashCutSceneCam", &T::tut_CarWashCutSceneCam}, {"tut_MapIconsCutScene", &T::tut_MapIconsCutScene},
      {"tut_OpenMapPanel", &T::tut_OpenMapPanel}, {"tut_OpenMapHand", &T::tut_OpenMapHand},
      {"tut_MoveMapHand", &T::tut_MoveMapHand}, {"tut_SwipeTxt", &T::tut_SwipeTxt},
      {"tut_ZoomInHand", &T::tut_ZoomInHand}, {"tut_ZoomOutHand", &T::tut_ZoomOutHand},
      {"tut_TouchIconHand", &T::tut_TouchIconHand}, {"tut_TouchIconTxt", &T::tut_TouchIconTxt},
      {"tut_TurnOffTxt", &T::tut_TurnOffTxt}, {"tut_CloseMapPanel", &T::tut_CloseMapPanel},
      {"tut_CloseMapHand", &T::tut_CloseMapHand}, {"tut_MoveJoystickHand", &T::tut_MoveJoystickHand},
      {"tut_MoveJoystickTxt", &T::tut_MoveJoystickTxt}, {"tut_MoveJoystickFastHand", &T::tut_MoveJoystickFastHand},
      {"tut_MoveJoystickFastTxt", &T::tut_MoveJoystickFastTxt}, {"tut_LookAroundHand", &T::tut_LookAroundHand},
      {"tut_LookAroundTxt", &T::tut_LookAroundTxt}, {"tut_JumpHand", &T::tut_JumpHand},
      {"tut_JumpTxt", &T::tut_JumpTxt}, {"tut_AfterOfcNameCutScene", &T::tut_AfterOfcNameCutScene},
      {"tut_FadePanel", &T::tut_FadePanel},
  };
  for (const auto& [name, field] : tutObjects) {
    engine::SceneObject* o = (tut.*field).get();
    // Here the ASSERT sits in the test's own loop, so the first unwired tutorial object ends the
    // test, unlike in the tables that go through wired().
    ASSERT_TRUE(o) << name << " is not wired";
    EXPECT_EQ(o->name(), name);
    EXPECT_EQ(c.Find(std::string("**/") + name), o) << name;
  }
  const std::pair<const char*, G::PointRef G::*> points[] = {
      {"ofc_SpawnPoint", &G::ofc_SpawnPoint}, {"neigbourHood_SpawnPoint", &G::neigbourHood_SpawnPoint},
      {"junkyard_Point", &G::junkyard_Point},
      {"playerTrigger", &G::playerTrigger},
  };
  for (const auto& [name, field] : points) {
    engine::Transform* t = (gm.*field).get();
    ASSERT_TRUE(t) << name << " is not wired";
    // A point field holds a Transform, so the name is read from the object that owns it. There is
    // no search by path for points.
    EXPECT_EQ(t->gameObject()->name(), name);
  }
  for (const auto& [name, t] : {std::pair{"playerInCar_RightHand", gm.carEntry().playerInCar_RightHand.get()},
                                std::pair{"playerInCar_LeftHand", gm.carEntry().playerInCar_LeftHand.get()}}) {
    ASSERT_TRUE(t) << name << " is not wired";
    EXPECT_EQ(t->gameObject()->name(), name);
  }
  const std::pair<const char*, T::PointRef T::*> tutPoints[] = {
      {"tut_OfcSpawnPoint", &T::tut_OfcSpawnPoint}, {"tut_NearCarSpawnPoint", &T::tut_NearCarSpawnPoint},
      {"tut_BuyAnotherCarPoint", &T::tut_BuyAnotherCarPoint}, {"tut_WashStationCarPoint", &T::tut_WashStationCarPoint},
      {"tut_RefillCarPoint", &T::tut_RefillCarPoint}, {"tut_CarWashPoint", &T::tut_CarWashPoint},
  };
  for (const auto& [name, field] : tutPoints) {
    engine::Transform* t = (tut.*field).get();
    ASSERT_TRUE(t) << name << " is not wired";
    EXPECT_EQ(t->gameObject()->name(), name);
  }
  ASSERT_TRUE(gm.office().computerCamTarget) << "computerCamTarget is not wired";
  EXPECT_EQ(gm.office().computerCamTarget->gameObject()->name(), "computerCamTarget");
  const std::pair<const char*, G::TextRef G::*> texts[] = {
      {"instructionText", &G::instructionText}, {"tut_instructionBGText", &G::tut_instructionBGText},
      {"decCoins", &G::decCoins}, {"incCoins", &G::incCoins},
  };
  for (const auto& [name, field] : texts) {
    engine::Text* t = (gm.*field).get();
    ASSERT_TRUE(t) << name << " is not wired";
    EXPECT_EQ(t->gameObject()->name(), name);
  }
  ASSERT_TRUE(gm.office().officeNametxt) << "officeNametxt is not wired";
  EXPECT_EQ(gm.office().officeNametxt->gameObject()->name(), "officeNametxt");
  // The && looks at the reference first, so an unset field gives a plain failure and is not
  // followed to its object.
  EXPECT_TRUE(gm.fuel().alertTxt && gm.fuel().alertTxt->gameObject()->name() == "alertTxt");
  EXPECT_TRUE(gm.carEntry().playerInCar_RightHand && gm.carEntry().playerInCar_LeftHand);
  EXPECT_TRUE(gm.directionalLight && gm.directionalLight->gameObject()->name() == "directionalLight");
  EXPECT_TRUE(gm.fuel().RefillBarFillAmount && gm.fuel().RefillBarFillAmount->gameObject()->name() == "RefillBarFillAmount");
  EXPECT_TRUE(gm.mapPanel().minimapRoutes && gm.mapPanel().minimapRoutes->gameObject()->name() == "minimapRoutes");
  for (auto* audio : {gm.bgMusic.get(), gm.buttonSound.get(), gm.doorOpenSound.get(), gm.missionCompleteSound.get()})
    EXPECT_TRUE(audio);
  EXPECT_EQ(gm.market_SpawnPoint.size(), 3u);
  // Start points, timers and levels are parallel lists: one index picks a level's entry in each,
  // so their lengths have to be equal.
  EXPECT_EQ(gm.parking().parkingCarStartPoints.size(), gm.parking().parkingLvls.size());
  EXPECT_EQ(gm.parking().parkingLvlsTimer.size(), gm.parking().parkingLvls.size());
  EXPECT_EQ(gm.ringRoads.size(), 2u);
  EXPECT_EQ(gm.arrowControls.size(), 2u);
  EXPECT_EQ(gm.tutorial().tut_CarDirtyWheels.size(), 4u);
  EXPECT_FALSE(gm.mapPanel().mapIconsOff.empty());
  EXPECT_EQ(gm.races().selecetdRaceSceneNames.size(), 3u);
}

TEST(CityData, ABrokenEntryFailsTheLoadNamingTheFileAndTheEntry) {
  const std::string path = std::string(DEALERSHIP_SOURCE_DIR) + "/scenes/data/city.json";
  std::string error;
  auto data = scenes::city::LoadCityDataFile(path, error);
  // The untouched file has to load first. Otherwise the broken copies below could be refused for a
  // fault they all share and not for the one edit.
  ASSERT_TRUE(data) << error;

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str());
  struct Broken {
    std::function<void(nlohmann::json&)> edit;
    // A part of the expected message. Where it ends at the entry's name, the wording after it is
    // left open.
    const char* entry;
  };
  // The edits cover a missing field, text in place of a number, a position with two of its three
  // numbers, lists that are one entry short, and a zero in the level table. Erasing cars[11]
  // leaves eleven cars, one below the minimum, which works because the file holds exactly twelve.
  const Broken cases[] = {
      {[](nlohmann::json& d) { d["cars"][3].erase("carPrice"); }, "cars[3].carPrice: missing"},
      {[](nlohmann::json& d) { d["cars"][5]["minimunOffer"] = "cheap"; }, "cars[5].minimunOffer"},
      {[](nlohmann::json& d) { d["points"]["ofc_SpawnPoint"]["pos"] = {1, 2}; }, "points.ofc_SpawnPoint.pos"},
      {[](nlohmann::json& d) { d["dealershipParkingSlots"]["locked"].erase(0); }, "dealershipParkingSlots.locked"},
      {[](nlohmann::json& d) { d["cars"].erase(11); }, "cars: expected at least 12"},
      {[](nlohmann::json& d) { d["xpLvlMaxNo"][2] = 0; }, "xpLvlMaxNo[2]"},
  };
  for (const Broken& b : cases) {
    // Each case edits its own copy, so the faults do not pile up and the error can be put down to
    // one entry.
    nlohmann::json copy = doc;
    b.edit(copy);
    EXPECT_FALSE(scenes::city::ParseCityData(copy.dump(), "city.json", error)) << b.entry;
    EXPECT_NE(error.find("city.json"), std::string::npos) << error;
    EXPECT_NE(error.find(b.entry), std::string::npos) << error;
  }
  // Text that is not JSON at all must come back as a failed result with a message. There is no
  // entry to name here, so the file name is all that is asked for.
  EXPECT_FALSE(scenes::city::ParseCityData("{ not json", "city.json", error));
  EXPECT_NE(error.find("city.json"), std::string::npos);
}

}  // namespace
