// A city car driving through the real volumes of the city: what each volume
// does to the car, the HUD and the store.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "engine/media/material.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ga_manager.h"
#include "game/city/tutorial_lessons.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/park_collision.h"
#include "game/cars/parking_slot.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/parking.h"
#include "game/city/races.h"
#include "game/state/keys.h"
#include "platform/touch_controls/nitro_button.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/prefabs/ad_layer_prefab.h"
#include "tests/support/game_harness.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Builds a fresh CarWorld for each test, moves a car onto a trigger, steps a few frames and then
// reads the outcome from the car's components, the panels and the saved prefs. DriveTo and its
// wrappers teleport a kinematic car, so they cover entering and leaving volumes; Speed and Ram
// release the car and give it a velocity, so they cover dirt and real impacts. Whatever a volume
// reads on entry, such as fuel, level state or slot occupancy, has to be set before the car is
// moved in. The volumes and the pump run from case tables, the rest as single scenarios.
constexpr int kCar = 1;
// How far, in world units, a car may end up from the point a volume snaps it to and still count as
// placed there.
constexpr float kNear = 0.05f;

// Loads the services scene and then the city, and offers shortcuts to cars and their components.
// The index argument picks a car from the game manager's list and falls back to kCar.
class CarWorld : public testing_support::GameHarness {
 public:
  CarWorld() {
    AddScene("Services", [](engine::Scene& s) {
      s.CreateObject("GAManager")->AddComponent<GAManager>();
      scenes::CreateAdLayer(s);
    });
    // The flags are written before either scene loads, so anything that reads them at start-up
    // finds the lessons already done and the tutorial does not interfere with driving.
    for (const auto& lesson : city::kLessons) prefs().SetInt(lesson.flag, 1);
    prefs().SetInt(city::kTutorialDoneFlag, 1);
    // EXPECT is used because gtest's fatal assertions return from the function, which a
    // constructor does not allow. A failed load is reported and construction carries on.
    EXPECT_TRUE(Load("Services"));
    EXPECT_TRUE(Load("DADodi"));
    Tick(0.1);
  }

  // The instance is dereferenced unchecked, so call this only while a GameManager exists, that is,
  // with the city loaded.
  GameManager& gm() { return *GameManager::Instance(engine()); }
  // at() throws on an index outside the list instead of reading past its end.
  SceneObject* Car(int i = kCar) { return gm().allCars.at(static_cast<size_t>(i)).get(); }
  Car_Col_Detection* World(int i = kCar) { return Car(i)->GetComponent<Car_Col_Detection>(); }
  vehicle::CarController* Controller(int i = kCar) { return Car(i)->GetComponent<vehicle::CarController>(); }
  CarCustomizationProcess* Record(int i = kCar) { return Car(i)->GetComponent<CarCustomizationProcess>(); }
  // Searches whichever scene is active at the moment of the call, so the same name can give
  // another result after a scene change.
  SceneObject* Deep(std::string_view name) { return engine().scenes().activeScene()->FindAnywhere(std::string(name)); }

  // Puts the (held) car at `pos` facing `yaw` and lets physics see it.
  void DriveTo(Vector3 pos, float yaw = 0, int i = kCar) {
    // The car may be inactive, and an inactive one would not take part in physics. It is made
    // kinematic before being placed so that gravity and leftover speed cannot carry it off the
    // spot during the three frames.
    Car(i)->SetActive(true);
    Controller(i)->SetKinematic(true);
    Record(i)->PlaceAt(pos, engine::Quaternion::Euler(0, yaw, 0));
    Frames(3);
  }
  void DriveInto(SceneObject* volume, float yaw = 0, int i = kCar) {
    // A fatal assertion in a helper leaves just the helper. The calling test goes on with the car
    // unmoved, so tests that use the volume afterwards check the pointer themselves.
    ASSERT_NE(volume, nullptr);
    DriveTo(volume->transform()->position(), yaw, i);
  }
  // A spot away from the volumes under test. Jumping there ends the overlap, which is what sets
  // off the exit handling.
  void DriveAway(int i = kCar) { DriveTo({400, 0, 400}, 0, i); }
};

// ---- each volume's effect ------------------------------------------------------

struct VolumeCase {
  const char* name;
  // Finds the volume and also does any setup the case needs; it runs before the car moves.
  std::function<SceneObject*(CarWorld&)> volume;
  // Runs three frames after entry and receives the same volume pointer, which may by then be an
  // inactive object.
  std::function<void(CarWorld&, SceneObject*)> check;
};

// Looks below a named parent because a child name alone can be ambiguous: EntranceTrigger exists
// under both StuntPoint and ParkingPoint. A missing parent or child gives null, which the test
// asserts on.
SceneObject* Under(CarWorld& w, const char* parent, const char* child) {
  SceneObject* p = w.Deep(parent);
  return p ? p->FindDeep(child) : nullptr;
}

const VolumeCase kVolumes[] = {
    {"Wash", [](CarWorld& w) { return w.Deep("WashTrigger"); },
     [](CarWorld& w, SceneObject* v) {
       EXPECT_EQ(w.World()->trigger.get(), v);
       EXPECT_FALSE(v->activeSelf());
     }},
    {"Nitro", [](CarWorld& w) {
       auto* nitro = w.gm().car_canvas->GetComponentInChildren<touch_controls::NitroButton>(true);
       // Drained to 0.1 first, so that a fill of 1 afterwards proves the pickup refilled it.
       nitro->gameObject()->GetChild(0)->GetComponent<engine::Image>()->SetFillAmount(0.1f);
       return w.Deep("NitroPickup_0");
     },
     [](CarWorld& w, SceneObject* v) {
       EXPECT_FALSE(v->activeSelf());
       auto* nitro = w.gm().car_canvas->GetComponentInChildren<touch_controls::NitroButton>(true);
       EXPECT_FLOAT_EQ(nitro->gameObject()->GetChild(0)->GetComponent<engine::Image>()->fill(), 1.f);
     }},
    {"CP_Gate", [](CarWorld& w) { return w.Deep("GateTrigger"); },
     [](CarWorld&, SceneObject* v) {
       auto* anim = v->GetChild(0)->GetComponent<engine::Animator>();
       EXPECT_TRUE(anim->enabled());
       EXPECT_TRUE(anim->GetBool("IsGateOpen"));
       EXPECT_FALSE(anim->GetBool("IsGateClose"));
     }},
    {"OfcBackDoor", [](CarWorld& w) { return w.Deep("OfcBackDoorTrigger"); },
     [](CarWorld&, SceneObject* v) {
       auto* door = v->transform()->parent()->gameObject()->GetComponent<tween::Tween>();
       EXPECT_TRUE(door->isPlaying());
       EXPECT_TRUE(door->forward());
     }},
    {"Garage", [](CarWorld& w) {
       // A garage to go to: without one the entrance stays shut.
       w.AddScene("Garage", [](engine::Scene&) {}, 3);
       // The helpers move a car without making it the current one, so the hand-over has to be told
       // which car is being driven.
       w.gm().car = w.Car();
       return w.Deep("GarageTrigger");
     },
     [](CarWorld& w, SceneObject* v) {
       // The pose stored is that of the volume's first child, not the spot where the car touched
       // the trigger. These checks run within the second before the garage loads, while the city
       // objects can still be read.
       const Vector3 p = v->GetChild(0)->transform()->position();
       EXPECT_EQ(w.prefs().GetInt(keys::GarageCar), kCar);
       EXPECT_FLOAT_EQ(w.prefs().GetFloat(keys::posX), p.x);
       EXPECT_FLOAT_EQ(w.prefs().GetFloat(keys::posZ), p.z);
       EXPECT_NEAR(w.prefs().GetFloat(keys::rotY), v->GetChild(0)->transform()->eulerAngles().y, 0.01f);
       EXPECT_EQ(w.prefs().GetInt(keys::ComesFromGarage), 1);
       EXPECT_TRUE(GameManager::IsShown(w.gm().carCanvas_Fade));
       EXPECT_FALSE(GameManager::IsShown(w.gm().cashCanvas));
     }},
    {"RaceTrack1", [](CarWorld& w) { return Under(w, "RaceTrack1Point", "RaceTrigger"); },
     [](CarWorld& w, SceneObject*) {
       EXPECT_EQ(w.prefs().GetInt(keys::RaceTrack1), 1);
       EXPECT_EQ(w.prefs().GetInt(keys::PlayerRaceCar), kCar);
     }},
    {"StuntLvl", [](CarWorld& w) { return Under(w, "StuntPoint", "EntranceTrigger"); },
     [](CarWorld& w, SceneObject* v) {
       EXPECT_EQ(w.prefs().GetInt(keys::StuntCar), kCar);
       EXPECT_EQ(w.prefs().GetInt(keys::Stunt), 1);
       EXPECT_TRUE(GameManager::IsShown(w.gm().races().stuntSelectionPanel));
       EXPECT_FALSE(v->activeSelf());
       EXPECT_EQ(w.World()->parking_Racing_Collider.get(), v);
       // DriveInto put the car at the trigger's own position, so being within kNear of the child
       // shows that the volume moved it.
       EXPECT_LT(Vector3::Distance(w.Car()->transform()->position(), v->GetChild(0)->transform()->position()), kNear);
       EXPECT_FALSE(w.Controller()->enabled());
     }},
    {"ParkingLvl", [](CarWorld& w) { return Under(w, "ParkingPoint", "EntranceTrigger"); },
     [](CarWorld& w, SceneObject* v) {
       EXPECT_TRUE(GameManager::IsShown(w.gm().parking().parkingSelectionPanel));
       EXPECT_FALSE(GameManager::IsShown(w.gm().map));
       EXPECT_LT(Vector3::Distance(w.Car()->transform()->position(), v->GetChild(0)->transform()->position()), kNear);
     }},
};

class CarVolume : public ::testing::TestWithParam<VolumeCase> {};

// The order matters: the lookup prepares the state, the drive triggers the volume, and the check
// compares the result.
TEST_P(CarVolume, DrivingInHasItsEffect) {
  CarWorld w;
  SceneObject* v = GetParam().volume(w);
  ASSERT_NE(v, nullptr);
  w.DriveInto(v);
  GetParam().check(w, v);
}

// gtest allows only letters and digits in parameterized test names, so the underscore in CP_Gate
// has to go.
INSTANTIATE_TEST_SUITE_P(Volumes, CarVolume, ::testing::ValuesIn(kVolumes),
                         [](const auto& info) { return std::string(info.param.name) == "CP_Gate" ? "Gate" : info.param.name; });

// Covers the exit half that the table leaves out. The gate must swap both animator flags, and the
// door tween must turn to run backwards.
TEST(CarVolumeExit, GateAndDoorCloseBehindTheCar) {
  CarWorld w;
  SceneObject* gate = w.Deep("GateTrigger");
  SceneObject* door = w.Deep("OfcBackDoorTrigger");
  w.DriveInto(gate);
  w.DriveAway();
  auto* anim = gate->GetChild(0)->GetComponent<engine::Animator>();
  EXPECT_FALSE(anim->GetBool("IsGateOpen"));
  EXPECT_TRUE(anim->GetBool("IsGateClose"));
  w.DriveInto(door);
  w.DriveAway();
  EXPECT_FALSE(door->transform()->parent()->gameObject()->GetComponent<tween::Tween>()->forward());
}

// The hand-over ends in the garage scene a second after the fade, with the
// car the player drove in noted for the way back.
TEST(CarVolumeGarage, TheGarageLoadsASecondAfterTheFade) {
  CarWorld w;
  w.AddScene("Garage", [](engine::Scene&) {}, 3);
  w.gm().car = w.Car();
  w.DriveInto(w.Deep("GarageTrigger"));
  // Half a second after entry the city must still be active; the further second brings the total
  // to about 1.5, past the one-second delay. After the change, only the scene name and prefs are
  // read, nothing from the city.
  w.Tick(0.5);
  EXPECT_EQ(w.SceneName(), "DADodi");
  w.Tick(1.0);
  EXPECT_EQ(w.SceneName(), "Garage");
  EXPECT_EQ(w.prefs().GetInt(keys::GarageCar), kCar);
  EXPECT_EQ(w.prefs().GetInt(keys::ComesFromGarage), 1);
}

// ---- the pump ---------------------------------------------------------------------

struct PumpCase {
  const char* name;
  float fuel;
  bool served;
  // Expected refill cost, ignored when served is false.
  int price;
};

class Pump : public ::testing::TestWithParam<PumpCase> {};

TEST_P(Pump, ServesOnlyATankNotAboveNinety) {
  CarWorld w;
  // The tank level decides on entry whether the pump serves, so it is set before the car arrives.
  w.Controller()->SetFuel(GetParam().fuel);
  SceneObject* volume = w.Deep("PumpTrigger");
  // The trigger is a child of the refill area. Serving switches off the whole area, and the point
  // where the car is parked also belongs to it.
  SceneObject* area = volume->transform()->parent()->gameObject();
  w.DriveInto(volume);
  EXPECT_EQ(GameManager::IsShown(w.gm().fuel().refillPetrolPanel), GetParam().served);
  if (GetParam().served) {
    EXPECT_EQ(w.World()->carRefillPrice, GetParam().price);
    EXPECT_EQ(w.gm().fuel().coinsPurchaseRefillTxt->text(), std::to_string(GetParam().price));
    EXPECT_EQ(w.gm().fuel().refillCollider.get(), area);
    EXPECT_FALSE(area->activeSelf());
    EXPECT_TRUE(w.Controller()->isKinematic());
    EXPECT_TRUE(GameManager::IsShown(w.gm().fuel().pumpCam));
    EXPECT_FALSE(GameManager::IsShown(w.gm().carCam));
    EXPECT_LT(Vector3::Distance(w.Car()->transform()->position(), area->Find("carPosPoint")->transform()->position()),
              kNear);
  } else {
    EXPECT_TRUE(w.gm().fuel().alertTxt->gameObject()->activeInHierarchy());
    EXPECT_EQ(w.gm().fuel().alertTxt->text(), "YOU'VE ENOUGH FUEL");
    EXPECT_TRUE(area->activeSelf());
    // The refusal is temporary: the alert must be gone again just over three seconds later.
    w.Tick(3.1);
    EXPECT_FALSE(w.gm().fuel().alertTxt->gameObject()->activeInHierarchy());
  }
}

// The two middle values pin the limit: exactly 90 is still served, for 120, while 90.01 is
// refused. An empty tank costs 200.
INSTANTIATE_TEST_SUITE_P(Fuel, Pump,
                         ::testing::Values(PumpCase{"Ninety", 90.f, true, 120}, PumpCase{"JustAbove", 90.01f, false, 0},
                                           PumpCase{"Empty", 0.f, true, 200}),
                         [](const auto& info) { return info.param.name; });

// ---- parking bays -----------------------------------------------------------------

struct Bay {
  // All three pointers are null when StartLevel finds no suitable level, so callers assert on one
  // before using them.
  SceneObject* course;
  SceneObject* finish;
  ParkCollision* park;
};

// A bay whose forward test can be failed by a car facing the other way.
Bay StartLevel(CarWorld& w, int crashes, float secondsLeft) {
  // Takes the first level whose rotTarget is at least 20 and sets its running state directly,
  // without going through the selection panel.
  for (size_t i = 0; i < w.gm().parking().parkingLvls.size(); ++i) {
    SceneObject* course = w.gm().parking().parkingLvls[i].get();
    SceneObject* finish = course->Find("ParkTrigger");
    auto* park = finish->GetComponent<ParkCollision>();
    // The reversed case drives in at rotTarget minus 10. A target of 20 gives yaw 10, but a target
    // of 5 would give -5, the same heading as 355, which no longer lies plainly below the target.
    if (park->rotTarget < 20.f) continue;
    course->SetActive(true);
    auto& p = w.gm().parking();
    // Levels are numbered from 1 while the list starts at 0, so index 2 is level 3.
    p.parkingLvlNo = static_cast<int>(i) + 1;
    p.isTimerOn = true;
    p.isParkingLevelStart = true;
    p.crashesCount = crashes;
    p.Timer = secondsLeft;
    w.prefs().SetInt(keys::ParkingLevels, p.parkingLvlNo);
    // The highest unlocked level is made equal to the one being played, so finishing it has to
    // raise the stored value by one.
    w.prefs().SetInt(keys::UnlockedParkingLevel, p.parkingLvlNo);
    return {course, finish, park};
  }
  // This marks the test as failed without stopping it, hence the empty Bay for the caller to
  // assert on.
  ADD_FAILURE() << "no bay with a forward test";
  return {};
}

TEST(ParkingFinish, ReversedIntoTheBayOnlyAsksForForwardParking) {
  CarWorld w;
  Bay bay = StartLevel(w, 0, 30);
  ASSERT_NE(bay.park, nullptr);
  // Ten degrees below the target is the wrong way round. The approach trigger still gives its
  // ordinary hint; the finish trigger then replaces the text but neither stops the timer nor
  // records the car as parked.
  w.DriveInto(bay.course->Find("CloserTrigger"), bay.park->rotTarget - 10.f);
  SceneObject* hint = w.gm().parking().comeCloserTxt.get();
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_EQ(hint->GetChild(1)->GetComponent<engine::Text>()->text(), "MOVE FORWARD");
  w.DriveInto(bay.finish, bay.park->rotTarget - 10.f);
  EXPECT_EQ(w.gm().parking().comeCloserTxt->GetChild(1)->GetComponent<engine::Text>()->text(),
            "MAKE A FORWARD PARKING");
  EXPECT_TRUE(w.gm().parking().isTimerOn);
  EXPECT_FALSE(w.gm().parking().rotateAroundCam->activeSelf());
  EXPECT_EQ(w.World()->parkedCollider.get(), nullptr);
}

TEST(ParkingFinish, ForwardParkingPaysWithANegativeCrashPart) {
  CarWorld w;
  Bay bay = StartLevel(w, 4, 42.6f);
  ASSERT_NE(bay.park, nullptr);
  // Read before parking, because the test checks the gain of 10 and not a fixed total.
  const int xpBefore = w.prefs().GetInt(keys::XPLevelCounter);
  // Ten degrees above the target passes the forward test, so the level ends on entry.
  w.DriveInto(bay.finish, bay.park->rotTarget + 10.f);
  auto& p = w.gm().parking();
  EXPECT_FALSE(p.isTimerOn);
  EXPECT_EQ(w.World()->parkedCollider.get(), bay.finish);
  EXPECT_TRUE(p.rotateAroundCam->activeSelf());
  EXPECT_FALSE(w.Controller()->enabled());
  EXPECT_TRUE(bay.finish->GetChild(1)->activeSelf());
  // The timer, camera and controller react at once, but the rewards are checked only after this
  // wait.
  w.Tick(2.7);
  EXPECT_EQ(w.World()->CrashCounter, -50);
  EXPECT_EQ(w.World()->TimerCounter, 213);
  // Four crashes, shown as 4/3, cost 50, and the 42.6 seconds left earn five times that, 213. With
  // the base of 1120 the total is 1283. The seconds are displayed rounded, as 43.
  EXPECT_EQ(p.currentTotalRewards, 1120 - 50 + 213);
  EXPECT_EQ(p.TotalRewardsTxt->text(), "1283");
  EXPECT_EQ(p.CrashCountRewardsTxt->text(), "4/3");
  EXPECT_EQ(p.TimerCountRewardsTxt->text(), "43");
  EXPECT_TRUE(GameManager::IsShown(w.gm().parking().parking_LvlComplete));
  EXPECT_EQ(w.prefs().GetInt(keys::UnlockedParkingLevel), p.parkingLvlNo + 1);
  EXPECT_EQ(w.prefs().GetInt(keys::XPLevelCounter), xpBefore + 10);
}

// ---- dealership slots ---------------------------------------------------------------

SceneObject* FreeSlot(CarWorld& w) {
  // Skips null entries, inactive slots and occupied ones, and returns null if nothing is left.
  // Each active slot must carry a ParkingSlot, since the component is used unchecked.
  for (auto& s : w.gm().dealershipParkingSlots)
    if (s && s->activeInHierarchy() && !s->GetComponent<ParkingSlot>()->isOccupied) return s.get();
  return nullptr;
}

TEST(ParkingLot, TakingASlotStoresItsPoseAndLeavingFreesIt) {
  CarWorld w;
  SceneObject* slot = FreeSlot(w);
  ASSERT_NE(slot, nullptr);
  // The saved pose comes from the slot's point, so the expected values are read from there and not
  // from the car.
  const Vector3 point = slot->GetComponent<ParkingSlot>()->point->position();
  w.DriveInto(slot);
  EXPECT_TRUE(w.Record()->isCarParked);
  EXPECT_TRUE(slot->GetComponent<ParkingSlot>()->isOccupied);
  EXPECT_FLOAT_EQ(w.prefs().GetFloat(keys::CarPOSX(kCar)), point.x);
  EXPECT_FLOAT_EQ(w.prefs().GetFloat(keys::CarPOSZ(kCar)), point.z);
  EXPECT_EQ(w.prefs().GetString(keys::CarIsParked(kCar)), keys::kTrue);

  // Leaving must undo the state on both sides, the car's and the slot's, and also update the saved
  // flag.
  w.DriveAway();
  EXPECT_FALSE(w.Record()->isCarParked);
  EXPECT_FALSE(slot->GetComponent<ParkingSlot>()->isOccupied);
  EXPECT_EQ(w.World()->parkingSlot.get(), nullptr);
  EXPECT_EQ(w.prefs().GetString(keys::CarIsParked(kCar)), keys::kFalse);
}

TEST(ParkingLot, AnOccupiedSlotMarksTheCarParkedWithoutAPose) {
  CarWorld w;
  SceneObject* slot = FreeSlot(w);
  ASSERT_NE(slot, nullptr);
  // Marked by hand before entry, as if another car already stood there. The car still counts as
  // parked and remembers the slot, but no position may be saved for it.
  slot->GetComponent<ParkingSlot>()->isOccupied = true;
  w.DriveInto(slot, 0, 2);
  EXPECT_TRUE(w.Record(2)->isCarParked);
  EXPECT_EQ(w.World(2)->parkingSlot.get(), slot);
  EXPECT_FALSE(w.prefs().HasKey(keys::CarPOSX(2)));
  // Passes if the key is absent or holds anything but true, since either means that the car is not
  // saved as parked.
  EXPECT_FALSE(w.prefs().HasKey(keys::CarIsParked(2)) && w.prefs().GetString(keys::CarIsParked(2)) == keys::kTrue);
}

// ---- the wash station and dirt ------------------------------------------------------

TEST(WashStation, ReArmsOnlyBeyondThirtyUnits) {
  CarWorld w;
  SceneObject* station = w.Deep("WashTrigger");
  w.DriveInto(station);
  ASSERT_FALSE(station->activeSelf());
  // Kept as a fixed origin for both distances: 29 units away the station stays off, at 31 it comes
  // back on.
  const Vector3 at = station->transform()->position();
  w.DriveTo(at + Vector3{0, 0, 29.f});
  EXPECT_FALSE(station->activeSelf());
  w.DriveTo(at + Vector3{0, 0, 31.f});
  EXPECT_TRUE(station->activeSelf());
}

// A car flying over the city far above anything, fast.
void Speed(CarWorld& w, float seconds) {
  w.Car()->SetActive(true);
  w.Controller()->SetKinematic(false);
  w.Record()->PlaceAt({300, 200, 300}, {});
  w.Car()->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
  w.Tick(seconds);
}

TEST(Dirt, DrivingFastStopsAtTheFloorsAndWashingRaisesThem) {
  CarWorld w;
  Car_Col_Detection* car = w.World();
  car->isCar_OnMud = true;
  car->isCar_OnRoad = true;
  // Driving lowers these values and washing raises them, so lower means dirtier. From 0.2992, one
  // second is enough to reach the mud floor, and the material's cutoff has to follow.
  car->SetDirt(0.2992f, 0.5f);
  Speed(w, 1.0);
  EXPECT_FLOAT_EQ(car->mudValue, Car_Col_Detection::kMudFloor);
  EXPECT_FLOAT_EQ(car->mudMaterial->GetFloat(engine::Material::kCutoff), Car_Col_Detection::kMudFloor);
  EXPECT_FLOAT_EQ(car->dustValue, 0.5f);  // mud comes first

  car->isCar_OnMud = false;
  // With the mud flag off and the road flag still on, the dust value now falls to its own floor,
  // while mud stays at 0.3.
  car->SetDirt(0.3f, 0.2181f);
  Speed(w, 1.0);
  EXPECT_FLOAT_EQ(car->dustValue, Car_Col_Detection::kDustFloor);

  car->isCarWashing = true;
  Speed(w, 1.0);
  // Washing adds about 0.1 per second to both values, even with the road flag still set: mud goes
  // from 0.3 to 0.4. The tolerance allows for frame steps.
  EXPECT_NEAR(car->mudValue, 0.4f, 0.02f);
  EXPECT_NEAR(car->dustValue, 0.318f, 0.02f);
  car->isCarWashing = false;
}

}  // namespace

namespace {

// ---- collisions -------------------------------------------------------------------

// Rolls the car into `target` from a few metres away.
void Ram(CarWorld& w, SceneObject* target) {
  const Vector3 at = target->transform()->position();
  w.Car()->SetActive(true);
  w.Controller()->SetKinematic(false);
  // The car starts 6 units short of the target, turned towards it. At 12 units per second it
  // arrives after about half a second, so the one-second tick also covers the impact.
  w.Record()->PlaceAt(at + Vector3{-6.f, 0.6f, 0}, engine::Quaternion::Euler(0, 90, 0));
  w.Car()->GetComponent<engine::Rigidbody>()->SetVelocity({12, 0, 0});
  w.Tick(1.0);
}

TEST(Crashes, EachObstacleHitCountsAndTheSecondPulsesTheCount) {
  CarWorld w;
  Bay bay = StartLevel(w, 0, 60);
  ASSERT_NE(bay.course, nullptr);
  // A cone of the lane, clear of the others.
  SceneObject* cone = bay.course->Find("Obstacles/Cone_9");
  auto& p = w.gm().parking();
  Ram(w, cone);
  EXPECT_EQ(p.crashesCount, 1);
  EXPECT_FALSE(p.crashesTxt->GetComponent<tween::Tween>()->isPlaying());
  // Ram reads the cone's position anew, so the second run aims at wherever the first hit left it.
  // Each run must add exactly one crash, and the counter's tween starts with the second.
  Ram(w, cone);
  EXPECT_EQ(p.crashesCount, 2);
  EXPECT_TRUE(p.crashesTxt->GetComponent<tween::Tween>()->isPlaying());
}

TEST(Crashes, AStandingTreeFallsWhenHit) {
  CarWorld w;
  SceneObject* tree = w.Deep("Tree_0");
  ASSERT_NE(tree, nullptr);
  Ram(w, tree);
  // A body that is no longer kinematic is moved by physics, which is what lets the tree topple.
  EXPECT_FALSE(tree->GetComponent<engine::Rigidbody>()->isKinematic());
}

}  // namespace
