// The city's services played by the controls: the sedan driven out of the
// junkyard along the roads into the wash station and to the gas station's
// pumps, its tank burnt dry by the throttle, the tow truck called and
// driven by the player to the car, to a station and its pump, and the car
// refuelled there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "engine/media/material.h"
#include "engine/media/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_networks.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/tow_truck.h"
#include "game/city/wash.h"
#include "game/state/keys.h"
#include "game/state/reward_manager.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/city_harness.h"
#include "tests/support/city_walk.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr int kSedan = 1;

bool Inside(const SceneObject* o, const SceneObject* root) {
  for (const engine::Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// Out of the junkyard's gate onto the south street.
const std::vector<Vector3> kOutOfTheYard = {{-112, 0, -93}, {-101, 0, -90}, {-94, 0, -86.5f}, {-84, 0, -81},
                                            {-70, 0, -80}};
// From the south street up the avenue and east to the wash's approach.
const std::vector<Vector3> kToTheWash = {{0, 0, -80}, {0, 0, 0}, {100, 0, 0}, {114, 0, 4}, {116, 0, 20}};
// From the south street to the south gas station's first pump, from the west.
const std::vector<Vector3> kToThePump = {{0, 0, -80}, {0, 0, -36}, {30, 0, -36}};

class Service : public testing_support::CityHarness {
 public:
  explicit Service(int cash = 15000, float fuel = 100.f, bool customized = true) {
    FinishTutorial();
    if (!customized) prefs().SetInt(keys::Tut_Customize, 0);
    prefs().SetInt(keys::TotalCoins, cash);
    prefs().SetFloat(keys::CarFuel(kSedan), fuel);
    prefs().SetInt(keys::CarFuelSet(kSedan), 1);
    // The dispatcher of rewarded ads beside the ad layer, as at a launch.
    AddScene("Dispatcher", [](engine::Scene& sc) { sc.CreateObject("RewardManager")->AddComponent<RewardManager>(); });
    EXPECT_TRUE(Load("Services"));
    EXPECT_TRUE(Load("Dispatcher"));
    EXPECT_TRUE(Load("DADodi"));
    Tick(0.1);
    // The sedan, bought and entered by its door.
    Record(kSedan)->isCarPurchased = true;
    WalkUpTo(kSedan);
    EXPECT_TRUE(Click("**/getIncarButton"));
    Tick(0.2);
  }
  vehicle::CarController& Sedan() { return *Controller(kSedan); }
  Car_Col_Detection& World() { return *GameManager::WorldOf(Car(kSedan)); }
  int Cash() { return prefs().GetInt(keys::TotalCoins); }
  bool Drive(const std::vector<Vector3>& route, vehicle::CarController* car = nullptr) {
    return testing_support::DriveRoute(*this, car ? *car : Sedan(), route);
  }
  // Drives toward `to` by the controls until `done` holds (the car is taken
  // out of the player's hands on the way); false after `seconds`.
  bool DriveInto(Vector3 to, const std::function<bool()>& done, double seconds = 20.0,
                 vehicle::CarController* car = nullptr, const std::function<void()>& eachFrame = {}) {
    vehicle::CarController& c = car ? *car : Sedan();
    engine::Input& in = engine().input();
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) {
        in.SetAxis("Horizontal", 0.f);
        in.SetAxis("Vertical", 0.f);
        return true;
      }
      Vector3 d = to - c.transform()->position();
      d.y = 0;
      Vector3 f = c.transform()->forward();
      const Vector3 right{f.z, 0, -f.x};
      const float side = (d.x * right.x + d.z * right.z) / std::max(d.Magnitude(), 0.01f);
      in.SetAxis("Horizontal", std::clamp(side * 2.5f, -1.f, 1.f));
      in.SetAxis("Vertical", c.speed() < 12.f ? 0.5f : 0.f);
      if (eachFrame) eachFrame();
      Frames(1);
    }
    in.SetAxis("Horizontal", 0.f);
    in.SetAxis("Vertical", 0.f);
    return false;
  }
  SceneObject* Station() { return Find("**/WashTrigger"); }
  // Out of the yard and into the wash station, up to its panel.
  void DriveToTheWash() {
    ASSERT_TRUE(Drive(kOutOfTheYard));
    ASSERT_TRUE(Drive(kToTheWash));
    ASSERT_TRUE(DriveInto(Station()->transform()->position(), [this] { return !Station()->activeSelf(); }));
    Tick(3.05);  // fade, bay, fade back
    ASSERT_TRUE(IsShown("**/carWashPanel/washButton"));
  }
  bool Controllable() {
    return Sedan().canControl() && IsShown("**/car_canvas/ControlGroup") && IsShown("**/car_canvas/GaugeGroup");
  }
};

// ---- the wash ---------------------------------------------------------------------

struct WashCase {
  const char* name;
  int cash;
  float mud, dust;  // 1 is clean
  bool washed;
};

TEST(CarWash, PaysWashesAndAddsThePriceOrTurnsTheCarAwayUnwashed) {
  const WashCase cases[] = {
      {"exactly the price washes and leaves nothing", 1000, 0.35f, 0.4f, true},
      {"a clean car still gains the price in value", 5000, 1.f, 1.f, true},
      {"a dollar short is refused", 999, 0.35f, 0.4f, false},
  };
  for (const WashCase& c : cases) {
    SCOPED_TRACE(c.name);
    Service s(c.cash);
    s.World().SetDirt(c.mud, c.dust);
    s.World().ShowDirt(c.mud < 1.f);
    s.prefs().SetInt(keys::CarSellPrice(kSedan), 300);
    s.DriveToTheWash();
    EXPECT_FALSE(s.Controllable()) << "the car is out of the driver's hands in the bay";
    EXPECT_NEAR(Vector3::Distance(s.Car(kSedan)->transform()->position(),
                                  s.Station()->GetChild(0)->transform()->position()),
                0.f, 0.3f);
    EXPECT_TRUE(s.IsShown("**/CarWashCam"));
    EXPECT_FALSE(s.IsShown("**/carCam"));
    ASSERT_TRUE(s.Click("**/carWashPanel/washButton"));
    if (!c.washed) {
      EXPECT_TRUE(s.IsShown("**/car_InsufficiantCash"));
      EXPECT_TRUE(s.IsShown("**/car_InsufficiantCash/carWashPanel_InsufficiantCash_OkBtn"));
      ASSERT_TRUE(s.Click("**/car_InsufficiantCash/carWashPanel_InsufficiantCash_OkBtn"));
      s.Tick(4.0);  // 1 + 0.3 + 1 + 0.5 + 1
      EXPECT_EQ(s.Cash(), c.cash);
      EXPECT_EQ(s.prefs().GetInt(keys::CarSellPrice(kSedan)), 300);
      EXPECT_FLOAT_EQ(s.World().mudValue, c.mud);
      EXPECT_FALSE(s.IsShown("**/carWashPanel"));
      EXPECT_FALSE(s.IsShown("**/car_InsufficiantCash"));
      EXPECT_TRUE(s.Controllable());
      EXPECT_TRUE(s.IsShown("**/carCam"));
      continue;
    }
    EXPECT_EQ(s.Cash(), c.cash - 1000);
    EXPECT_EQ(s.prefs().GetInt(keys::CarSellPrice(kSedan)), 1300);
    EXPECT_EQ(s.TextOf("**/decCoins"), "-1000");
    s.Tick(7.0);
    EXPECT_TRUE(s.World().isCarWashing);
    EXPECT_TRUE(s.IsShown("**/waterParticles"));
    auto* jet = s.Get<engine::ParticleSystem>("**/waterParticles/JetLeft");
    ASSERT_NE(jet, nullptr);
    EXPECT_GT(jet->particles().size(), 10u) << "the jets spray";
    if (c.mud < 1.f) EXPECT_GT(s.World().mudValue, c.mud + 0.4f) << "the mud fades while the brushes run";
    s.Tick(7.2);
    EXPECT_FALSE(s.World().isCarWashing);
    EXPECT_FLOAT_EQ(s.World().mudValue, 1.f);
    EXPECT_FLOAT_EQ(s.World().mudMaterial->GetFloat(engine::Material::kCutoff), 1.f);
    EXPECT_FALSE(s.IsShown("**/allCars/Car_1_Sedan/mudBody"));
    EXPECT_TRUE(s.IsShown("**/sparkleParticle"));
    s.Tick(4.6);
    EXPECT_FALSE(s.IsShown("**/carWashPanel"));
    EXPECT_TRUE(s.Controllable());
    EXPECT_TRUE(s.IsShown("**/carCam"));
    EXPECT_EQ(s.Cash(), c.cash - 1000) << "paid once";
  }
}

// The wash's own clock: 1.2 + 0.5 + 10 + 1.8 + 0.5 = 14 s of washing, then
// 2 + 1 + 0.5 + 1 = 4.5 s out of the bay.
TEST(CarWash, WashesForFourteenSecondsAndLeavesInFourAndAHalf) {
  Service s;
  s.World().SetDirt(0.35f, 0.4f);
  s.DriveToTheWash();
  ASSERT_TRUE(s.Click("**/carWashPanel/washButton"));
  s.Tick(13.9);
  EXPECT_TRUE(s.IsShown("**/waterParticles"));
  EXPECT_FALSE(s.IsShown("**/sparkleParticle"));
  s.Tick(0.2);
  EXPECT_FALSE(s.IsShown("**/waterParticles"));
  EXPECT_TRUE(s.IsShown("**/sparkleParticle"));
  s.Tick(4.3);
  EXPECT_TRUE(s.IsShown("**/carWashPanel"));
  EXPECT_FALSE(s.Controllable());
  s.Tick(0.2);
  EXPECT_FALSE(s.IsShown("**/carWashPanel"));
  EXPECT_TRUE(s.Controllable());
}

// The wash lesson: getting into the first car, the message's OK plays the
// cut scene of the car driving to the wash, which ends with the car in the
// station; after the wash the car stays without driver control for the
// customization lesson, and the lesson's flag is written.
TEST(CarWash, TheLessonWashesTheFirstCarAndLeavesItForCustomization) {
  testing_support::CityHarness s;
  s.FinishLessonsBefore(keys::Tut_CarWash);
  s.prefs().SetInt(keys::CarMine(9), 1);
  s.prefs().SetInt(keys::TotalCoins, 5000);
  s.Enter();
  s.WalkUpTo(9);
  ASSERT_TRUE(s.Click("**/getIncarButton"));
  s.Tick(0.5);
  ASSERT_TRUE(s.IsShown("**/tut_instructionBG"));
  ASSERT_TRUE(s.Click("**/tut_instructionBG/Tut_InstructionOkBtn"));
  EXPECT_FALSE(s.IsShown("**/tut_instructionBG"));
  // The screen dips to black for the cut and clears to show the cut scene.
  auto fade = [&s] { return s.IsShown("**/tut_FadePanel") ? s.Find("**/tut_FadePanel")->GetComponent<engine::Image>()->color.a : 0.f; };
  s.Tick(0.75);
  EXPECT_GT(fade(), 0.3f);
  EXPECT_LT(fade(), 0.7f);
  s.Tick(0.85);
  EXPECT_TRUE(s.IsShown("**/tut_CarWashCutScene"));
  s.Tick(0.6);
  EXPECT_EQ(fade(), 0.f) << "the cut scene is in sight";
  s.Tick(7.25 + 3.1 - 0.6);
  EXPECT_FALSE(s.IsShown("**/tut_CarWashCutScene"));
  EXPECT_FALSE(s.IsShown("**/tut_FadePanel"));
  EXPECT_EQ(s.Find("**/tut_FadePanel")->GetComponent<engine::Image>()->color.a, 1.f) << "opaque for the next lesson";
  ASSERT_TRUE(s.IsShown("**/carWashPanel/washButton"));
  EXPECT_TRUE(s.IsShown("**/carWashPanel/washButton/Hand"));
  ASSERT_TRUE(s.Click("**/carWashPanel/washButton"));
  s.Tick(14.0 + 4.6 + 1.1);
  EXPECT_FALSE(s.IsShown("**/carWashPanel"));
  EXPECT_FALSE(s.Controller(9)->canControl()) << "no driver control until the customization lesson";
  EXPECT_EQ(s.prefs().GetInt(keys::Tut_CarWash), 1);
  EXPECT_EQ(s.prefs().GetInt(keys::TotalCoins), 4000);
  EXPECT_FLOAT_EQ(s.Car(9)->GetComponent<Car_Col_Detection>()->mudValue, 1.f);
  EXPECT_TRUE(s.IsShown("**/tut_instructionBG"));
  EXPECT_EQ(s.TextOf("**/tut_instructionBGText"), "YOUR CAR IS LOOKING NICE AND SHINY. NOW LET'S CUSTOMIZE YOUR CAR");
}

// Out of the bay and straight back in does nothing; only a car that has
// been more than 30 units away is served again.
TEST(CarWash, ServesTheCarAgainOnlyBeyondThirtyUnits) {
  Service s;
  s.DriveToTheWash();
  ASSERT_TRUE(s.Click("**/carWashPanel/washButton"));
  s.Tick(18.6);
  ASSERT_TRUE(s.Controllable());
  // Out of the bay backwards, then in again.
  engine::Input& in = s.engine().input();
  in.SetAxis("Vertical", -0.6f);
  s.Tick(5.0);
  in.SetAxis("Vertical", 0.f);
  s.Tick(1.0);
  const Vector3 station = s.Station()->transform()->position();
  ASSERT_LT(Vector3::Distance(s.Car(kSedan)->transform()->position(), station), 30.f);
  EXPECT_FALSE(s.Station()->activeSelf());
  EXPECT_FALSE(s.DriveInto(station, [&] { return s.IsShown("**/carWashPanel"); }, 8.0));
  // Away down the road and back.
  ASSERT_TRUE(s.Drive({{116, 0, 20}, {116, 0, 0}}));
  EXPECT_TRUE(s.Station()->activeSelf());
  ASSERT_TRUE(s.Drive({{114, 0, 4}, {116, 0, 20}}));
  EXPECT_TRUE(s.DriveInto(station, [&] { return s.IsShown("**/carWashPanel"); }, 12.0));
}

// ---- fuel ---------------------------------------------------------------------------

TEST(Fuel, ThePumpServesNinetyAndTurnsAwayNinetyPointOne) {
  struct Case {
    float fuel;
    bool served;
    const char* price;
  } cases[] = {{90.f, true, "120"}, {90.1f, false, ""}, {40.f, true, "120"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuel);
    Service s(15000, c.fuel + 0.f);
    s.Sedan().useFuelConsumption = false;  // the level it arrives with
    ASSERT_TRUE(s.Drive(kOutOfTheYard));
    ASSERT_TRUE(s.Drive(kToThePump));
    SceneObject* pump = s.Find("**/GasStation_South/Pump_0/PumpArea/PumpTrigger");
    ASSERT_NE(pump, nullptr);
    const bool met = s.DriveInto(pump->transform()->position(), [&] {
      return s.IsShown("**/refillPetrolPanel") || s.IsShown("**/alertTxt");
    });
    ASSERT_TRUE(met);
    EXPECT_EQ(s.IsShown("**/refillPetrolPanel"), c.served);
    if (c.served) {
      EXPECT_EQ(s.TextOf("**/coinsPurchaseRefillTxt"), c.price);
      EXPECT_FALSE(s.Controllable());
    } else {
      EXPECT_EQ(s.TextOf("**/alertTxt"), "YOU'VE ENOUGH FUEL");
      s.Tick(3.1);
      EXPECT_FALSE(s.IsShown("**/alertTxt"));
    }
  }
}

// The bar's time by the tank's level, the tank full only with the bar, and
// each refuel from an empty bar.
TEST(Fuel, TheBarFillsByTheTankLevelAndOnlyAFullBarFillsTheTank) {
  struct Case {
    float fuel;
    double seconds;
  } cases[] = {{85.f, 1 / 0.3}, {5.f, 12.5}, {0.f, 12.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fuel);
    Service s(15000, 100.f);
    s.Sedan().useFuelConsumption = false;
    s.Sedan().SetFuel(std::max(c.fuel, 50.f));
    ASSERT_TRUE(s.Drive(kOutOfTheYard));
    ASSERT_TRUE(s.Drive(kToThePump));
    SceneObject* pump = s.Find("**/GasStation_South/Pump_0/PumpArea/PumpTrigger");
    const Vector3 at = pump->transform()->position();
    // The tank at its level as the car rolls up (an empty one runs dry on
    // the last metres).
    auto level = [&] {
      if (Vector3::Distance(s.Car(kSedan)->transform()->position(), at) < 9.f && s.Sedan().fuelTank > c.fuel)
        s.Sedan().SetFuel(c.fuel);
    };
    ASSERT_TRUE(s.DriveInto(at, [&] { return s.IsShown("**/refillPetrolPanel"); }, 20.0, nullptr, level));
    const int cash = s.Cash();
    const int price = c.fuel <= 0.f ? 200 : 120;
    EXPECT_EQ(s.TextOf("**/coinsPurchaseRefillTxt"), std::to_string(price));
    ASSERT_TRUE(s.Click("**/refillPetrolPanel/CoinsPurchaseRefillBtn"));
    EXPECT_EQ(s.Cash(), cash - price);
    EXPECT_TRUE(s.IsShown("**/refillingBarImage"));
    s.Tick(c.seconds - 0.1);
    EXPECT_TRUE(s.IsShown("**/refillingBarImage"));
    EXPECT_FLOAT_EQ(s.Sedan().fuelTank, c.fuel) << "the tank fills only with a full bar";
    s.Tick(0.2);
    EXPECT_FALSE(s.IsShown("**/refillingBarImage"));
    EXPECT_FLOAT_EQ(s.Sedan().fuelTank, 100.f);
    s.Tick(1.1);
    EXPECT_TRUE(s.Controllable());
    EXPECT_EQ(s.prefs().GetFloat(keys::CarFuel(kSedan)), 100.f);
  }
}

TEST(Fuel, TwoRefuelsInARowEachStartFromAnEmptyBar) {
  Service s(15000, 100.f);
  s.Sedan().useFuelConsumption = false;
  s.Sedan().SetFuel(85.f);
  ASSERT_TRUE(s.Drive(kOutOfTheYard));
  ASSERT_TRUE(s.Drive(kToThePump));
  SceneObject* pump = s.Find("**/GasStation_South/Pump_0/PumpArea/PumpTrigger");
  ASSERT_TRUE(s.DriveInto(pump->transform()->position(), [&] { return s.IsShown("**/refillPetrolPanel"); }));
  ASSERT_TRUE(s.Click("**/refillPetrolPanel/CoinsPurchaseRefillBtn"));
  s.Tick(4.6);
  ASSERT_TRUE(s.Controllable());
  // Backed out of the pump and away (it re-arms beyond 30 units), down to
  // 85 again and back in.
  s.engine().input().SetAxis("Vertical", -0.6f);
  s.Tick(3.0);
  s.engine().input().SetAxis("Vertical", 0.f);
  ASSERT_TRUE(s.Drive({{20, 0, -36}, {0, 0, -36}}));
  s.Sedan().SetFuel(85.f);
  ASSERT_TRUE(s.Drive({{20, 0, -36}, {30, 0, -36}}));
  ASSERT_TRUE(s.DriveInto(pump->transform()->position(), [&] { return s.IsShown("**/refillPetrolPanel"); }));
  ASSERT_TRUE(s.Click("**/refillPetrolPanel/CoinsPurchaseRefillBtn"));
  s.Frames(2);
  EXPECT_LT(s.Get<engine::Image>("**/RefillBarFillAmount")->fill(), 0.05f);
  s.Tick(3.2);
  EXPECT_TRUE(s.IsShown("**/refillingBarImage")) << "a second refuel takes the whole time again";
  s.Tick(0.3);
  EXPECT_FLOAT_EQ(s.Sedan().fuelTank, 100.f);
}

// ---- empty tank and the tow truck ------------------------------------------------------

// The throttle burns the tank dry; an empty car warns and offers the truck,
// and once the truck is called nothing more is offered.
TEST(Fuel, ATankBurntDryOffersTheTowTruckOnceOnly) {
  Service s(15000, 3.f);
  ASSERT_TRUE(s.Drive(kOutOfTheYard));
  const float left = s.Sedan().fuelTank;
  ASSERT_GT(left, 0.5f);
  engine::Input& in = s.engine().input();
  in.SetAxis("Vertical", 1.f);
  double t = 0;
  while (s.Sedan().fuelTank > 0.f && t < 20) {
    s.Frames(1);
    t += 1.0 / 60;
  }
  in.SetAxis("Vertical", 0.f);
  // What was left, at 0.25 litres a second of full throttle.
  EXPECT_NEAR(t, left / 0.25, 0.2);
  s.Frames(2);
  EXPECT_EQ(s.TextOf("**/alertTxt"), "NO FUEL");
  EXPECT_TRUE(s.IsShown("**/callTowTruckBtn"));
  EXPECT_FALSE(s.IsShown("**/car_canvas/ControlGroup"));
  ASSERT_TRUE(s.Click("**/callTowTruckBtn"));
  EXPECT_TRUE(s.IsShown("**/callTowTruckPanel"));
  EXPECT_FALSE(s.IsShown("**/callTowTruckBtn"));
  // The truck already called: the empty tank offers nothing more.
  s.Tick(1.0);
  EXPECT_FALSE(s.IsShown("**/callTowTruckBtn"));
  EXPECT_TRUE(s.IsShown("**/callTowTruckPanel"));
  const int cash = s.Cash();
  ASSERT_TRUE(s.Click("**/callTowTruckPanel/CoinsPurchaseTowTruckBtn"));
  EXPECT_EQ(s.Cash(), cash - 200);
  EXPECT_TRUE(s.IsShown("**/towTruck"));
  EXPECT_FALSE(s.IsShown("**/alertTxt"));
  s.Tick(1.0);
  EXPECT_FALSE(s.IsShown("**/callTowTruckBtn"));
  EXPECT_EQ(s.TextOf("**/instructionText"), "FOLLOW MAP & PICK UP CAR");
}

// The whole tow: the car dry on the south street, the truck driven by the
// player along the map's route to the replica, loaded, driven to the gas
// station the route names and into a pump; the car refuelled there without
// the price panel, the truck back at its own start point.
struct TowCase {
  const char* name;
  bool lesson;
  bool byAd;  // the offer's ad instead of its $200
};

class TowTruckRun : public ::testing::TestWithParam<TowCase> {};

TEST_P(TowTruckRun, FromTheDryCarToThePumpAndBack) {
  const TowCase& c = GetParam();
  Service s(15000, 3.f);
  if (c.lesson) s.prefs().SetInt(keys::Tut_TowTruck, 0);
  GameManager& gm = s.gm();
  auto* truck = gm.towTruck->GetComponent<city::TowTruck>();
  const Vector3 start = truck->startPosition();
  ASSERT_TRUE(s.Drive(kOutOfTheYard));
  // East along the south street on full throttle until the tank is dry.
  s.engine().input().SetAxis("Vertical", 1.f);
  for (int i = 0; i < 60 * 30 && s.Sedan().fuelTank > 0.f; ++i) s.Frames(1);
  s.engine().input().SetAxis("Vertical", 0.f);
  s.engine().input().SetButton("Brake", true);
  s.Tick(4.0);
  s.engine().input().SetButton("Brake", false);
  ASSERT_EQ(s.Sedan().fuelTank, 0.f);
  ASSERT_TRUE(s.Click("**/callTowTruckBtn"));
  if (c.byAd) {
    ASSERT_TRUE(s.Click("**/callTowTruckPanel/WatchAdForTowTruckBtn"));
    TavrenRemoteAds::AdNetworks::OnRewardGiven(s.engine()).Invoke();
    EXPECT_EQ(s.Cash(), 15000);
  } else {
    if (!c.lesson) ASSERT_TRUE(s.Click("**/callTowTruckPanel/CoinsPurchaseTowTruckBtn"));
    EXPECT_EQ(s.Cash(), 15000 - 200) << "paid, in the lesson too";
  }
  EXPECT_FALSE(s.IsShown("**/callTowTruckPanel"));
  s.Frames(2);
  auto* truckCar = gm.towTruck->GetComponent<vehicle::CarController>();
  EXPECT_EQ(vehicle::CarController::ActivePlayerVehicle(s.engine()), truckCar);
  EXPECT_LT(Vector3::Distance(gm.towTruck->transform()->position(), start), 0.5f) << "from its start point";
  EXPECT_FALSE(s.Car(kSedan)->activeSelf());
  EXPECT_FALSE(s.IsShown("**/exitCarButton")) << "nobody steps out of the truck halfway";
  SceneObject* replica = s.Record(kSedan)->towedCar.get();
  ASSERT_TRUE(replica && replica->activeInHierarchy());

  // Along the map's route, which follows the roads.
  minimap::MinimapRoute* route = gm.mapPanel().minimapRoutes.get();
  ASSERT_TRUE(route->showing());
  std::vector<Vector3> corners = route->corners();
  ASSERT_GE(corners.size(), 3u);
  corners.erase(corners.begin());
  corners.pop_back();
  ASSERT_TRUE(s.Drive(corners, truckCar));
  ASSERT_TRUE(s.DriveInto(replica->transform()->position(), [&] { return truck->run() != city::TowTruck::Run::ToCar; },
                          20.0, truckCar));
  s.Tick(0.7 + 0.6 + 1 + 3 + 0.7 + 0.6 + 0.2);
  ASSERT_EQ(truck->run(), city::TowTruck::Run::ToStation);
  EXPECT_TRUE(Inside(replica, gm.towTruck.get())) << "the car rides on the bed";
  EXPECT_EQ(s.TextOf("**/instructionText"), "TAKE CAR TO GAS STATION");
  if (c.lesson) EXPECT_FALSE(gm.mapPanel().isMapMoving) << "the lesson holds the map still";
  engine::Transform* station = truck->station();
  ASSERT_NE(station, nullptr);
  if (c.lesson) EXPECT_EQ(station->gameObject()->name(), "GasStation_West");
  EXPECT_EQ(route->destination(), station->position());
  auto* map = minimap::Minimap::Main(s.engine());
  ASSERT_NE(map->highlight(15), nullptr);
  EXPECT_EQ(map->highlight(15)->gameObject()->name(), "MapIcon_" + station->gameObject()->name());

  // To the station by the route (onto the road ahead first: the truck
  // cannot turn on the spot), then into its nearest pump.
  corners = route->corners();
  corners.erase(corners.begin());
  corners.pop_back();
  while (!corners.empty() && Vector3::Distance(corners.front(), gm.towTruck->transform()->position()) < 12.f)
    corners.erase(corners.begin());
  ASSERT_TRUE(s.Drive(corners, truckCar));
  SceneObject* pump = nullptr;
  float best = 1e9f;
  for (int i = 0; i < station->gameObject()->childCount(); ++i) {
    SceneObject* p = station->gameObject()->GetChild(i)->Find("PumpArea/PumpTrigger");
    if (!p) continue;
    const float d = Vector3::Distance(p->transform()->position(), gm.towTruck->transform()->position());
    if (d < best) best = d, pump = p;
  }
  ASSERT_NE(pump, nullptr);
  ASSERT_TRUE(s.DriveInto(pump->transform()->position(), [&] { return truck->run() == city::TowTruck::Run::AtPump; },
                          30.0, truckCar));
  s.Tick(1.4);
  EXPECT_FALSE(s.IsShown("**/refillPetrolPanel")) << "the truck's delivery has no price panel";
  EXPECT_TRUE(s.IsShown("**/refillingBarImage"));
  EXPECT_FALSE(gm.towTruck->activeSelf());
  EXPECT_LT(Vector3::Distance(gm.towTruck->transform()->position(), start), 0.01f) << "back at its own start point";
  EXPECT_TRUE(s.Car(kSedan)->activeSelf());
  EXPECT_EQ(vehicle::CarController::ActivePlayerVehicle(s.engine()), &s.Sedan());
  s.Tick(12.5 + 1.2);
  EXPECT_FLOAT_EQ(s.Sedan().fuelTank, 100.f);
  EXPECT_FALSE(gm.fuel().isTowTruckCall);
  EXPECT_EQ(s.prefs().GetInt(keys::Tut_TowTruck), 1);
  if (c.lesson) {
    EXPECT_EQ(s.TextOf("**/tut_instructionBGText"), "GREAT. NOW LET'S DO SOME STUNTS");
  } else {
    EXPECT_TRUE(s.Controllable());
    EXPECT_TRUE(s.IsShown("**/exitCarButton"));
    // And it drives.
    s.engine().input().SetAxis("Vertical", 1.f);
    s.Tick(1.0);
    s.engine().input().SetAxis("Vertical", 0.f);
    EXPECT_GT(s.Sedan().speed(), 5.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Service, TowTruckRun,
                         ::testing::Values(TowCase{"FreePlay", false, false}, TowCase{"ByAnAd", false, true},
                                           TowCase{"TheTowLesson", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Refused for lack of cash, the player watches the panel's ad instead of
// pressing OK: the panel goes with the cash paid, and the car still leaves
// the bay, never stuck in it without a button.
TEST(CarWash, AnAdTakenOnTheRefusalStillLetsTheCarOut) {
  Service s(500);
  s.DriveToTheWash();
  ASSERT_TRUE(s.Click("**/carWashPanel/washButton"));
  ASSERT_TRUE(s.IsShown("**/car_InsufficiantCash"));
  ASSERT_TRUE(s.Click("**/car_InsufficiantCash/WatchAdForCash"));
  // The ad network pays out.
  TavrenRemoteAds::AdNetworks::OnRewardGiven(s.engine()).Invoke();
  s.Tick(0.5);
  ASSERT_FALSE(s.IsShown("**/car_InsufficiantCash"));
  EXPECT_EQ(s.Cash(), 3000);
  s.Tick(3.0);
  EXPECT_FALSE(s.IsShown("**/carWashPanel"));
  EXPECT_TRUE(s.Controllable());
  EXPECT_TRUE(s.IsShown("**/car_InsufficiantCash/CloseBtn") || !s.IsShown("**/car_InsufficiantCash"));
  EXPECT_TRUE(s.Find("**/car_InsufficiantCash/CloseBtn")->activeSelf()) << "the panel's own way out is back";
}

// The tow lesson calls the truck at once and pays for it; with less than
// $200 the insufficient-cash panel shows, and once it is closed the empty
// tank offers the truck again rather than leaving the player stranded.
TEST(Fuel, TheLessonsTowCallWithoutTheCashOffersTheTruckAgain) {
  Service s(150, 3.f);
  s.prefs().SetInt(keys::Tut_TowTruck, 0);
  ASSERT_TRUE(s.Drive(kOutOfTheYard));
  s.engine().input().SetAxis("Vertical", 1.f);
  for (int i = 0; i < 60 * 30 && s.Sedan().fuelTank > 0.f; ++i) s.Frames(1);
  s.engine().input().SetAxis("Vertical", 0.f);
  s.engine().input().SetButton("Brake", true);
  s.Tick(4.0);
  s.engine().input().SetButton("Brake", false);
  ASSERT_TRUE(s.Click("**/callTowTruckBtn"));
  EXPECT_FALSE(s.IsShown("**/callTowTruckPanel")) << "the lesson has no offer panel";
  EXPECT_TRUE(s.IsShown("**/car_InsufficiantCash"));
  EXPECT_FALSE(s.IsShown("**/towTruck"));
  EXPECT_EQ(s.Cash(), 150);
  ASSERT_TRUE(s.Click("**/car_InsufficiantCash/CloseBtn"));
  s.Frames(2);
  EXPECT_TRUE(s.IsShown("**/callTowTruckBtn"));
  EXPECT_EQ(s.TextOf("**/alertTxt"), "NO FUEL");
}

// The refuelling lesson's destination: the tank at 20 and the map's route
// to the second gas station, along the roads.
TEST(Fuel, TheRefuellingLessonRoutesTheMapToTheSecondStation) {
  Service s;
  GameManager& gm = s.gm();
  gm.Invoke("Tut_GasStationDestinationON", 0.f);
  s.Frames(2);
  EXPECT_FLOAT_EQ(s.Sedan().fuelTank, 20.f);
  minimap::MinimapRoute* route = gm.mapPanel().minimapRoutes.get();
  ASSERT_TRUE(route->showing());
  EXPECT_EQ(route->destination(), s.Find("**/GasStations/GasStation_West")->transform()->position());
  EXPECT_GE(route->corners().size(), 3u) << "along the roads, not straight across";
  s.Frames(2);
  EXPECT_EQ(s.TextOf("**/alertTxt"), "LOW FUEL");
}

}  // namespace
