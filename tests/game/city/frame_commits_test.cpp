// What the city's frames cost the store, played as the player plays: free
// play with every car on the lot and the listed cars' buyers standing by
// them. Frames in which nothing the game keeps changes commit nothing, on
// foot or seated in a car that stands; a drive commits the fuel gauge a few
// times a second and no more, and the disk is never more than that behind.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/engine.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/city_harness.h"
#ifdef DEALERSHIP_COUNTS_ALLOCATIONS
#include "bench/alloc_count.h"
#endif

namespace {

constexpr int kCars = 12;
constexpr int kDriven = 7;  // the end of the front row, with open ground ahead

class FreePlay : public testing_support::CityHarness {
 public:
  void Start(bool withCars = true) {
    FinishTutorial();
    for (int c = 0; c < kCars && withCars; ++c) {
      prefs().SetInt(keys::CarMine(c), 1);
      if (c == kDriven) continue;
      prefs().SetString(keys::CarOnSale(c), keys::kTrue);
      prefs().SetInt(keys::CarSaleValue(c), 20000);
    }
    Enter();
    Tick(8);  // the buyers walk up to their cars and stand
  }
  int Commits() const { return data()->transactions; }
  float FuelOnDisk() const {
    auto it = data()->committed.find(keys::CarFuel(kDriven));
    return it == data()->committed.end() ? -1.f : std::get<float>(it->second);
  }
};

TEST(FrameCommits, StandingCommitsNothingAndADriveCommitsTheGaugeAFewTimesASecond) {
  FreePlay city;
  city.Start();

  int before = city.Commits();
  city.Tick(10);
  EXPECT_EQ(city.Commits(), before) << "ten seconds on foot with the buyers standing";

  ASSERT_TRUE(city.RunScript("walk-to 102,0,50 40\n"
                             "walk-to **/allCars/Car_7_Wagon/carExitPoint 20\n"
                             "wait 0.3\n"
                             "click **/getIncarButton\n"
                             "wait 0.5\n"
                             "expect-active **/car_canvas\n")
                  .ok());
  vehicle::CarController* car = city.Controller(kDriven);
  const float fullTank = car->fuelTank;

  before = city.Commits();
  city.Tick(3);
  EXPECT_EQ(city.Commits(), before) << "seated in a car that stands";

  before = city.Commits();
  ASSERT_TRUE(city.RunScript("hold Vertical 6 0.5\n").ok());
  const int driving = city.Commits() - before;
  EXPECT_LT(car->fuelTank, fullTank) << "the drive burns fuel";
  EXPECT_GE(driving, 12) << "the gauge reaches the disk as it runs down";
  EXPECT_LE(driving, 6 * 4 + 1) << "at most one commit per quarter second";
  // Read back at once; on the disk at most a quarter second behind.
  EXPECT_EQ(city.prefs().GetFloat(keys::CarFuel(kDriven)), car->fuelTank);
  EXPECT_LE(city.FuelOnDisk() - car->fuelTank, car->fuelConsumptionRate * 0.3f + 1e-4f);

  // Stopped: the gauge holds, the next commit takes its last value along,
  // and from then on nothing is committed.
  ASSERT_TRUE(city.RunScript("hold Brake 2\nwait 1\n").ok());
  EXPECT_EQ(city.FuelOnDisk(), car->fuelTank);
  before = city.Commits();
  city.Tick(3);
  EXPECT_EQ(city.Commits(), before) << "the car stands again";
}

// A frame that changes nothing takes nothing from the heap: the city
// standing, on foot and seated, with every panel, reward offer and waiting
// behaviour the scene holds. An allocation in every such frame is a cost
// the player pays sixty times a second for nothing.
TEST(FrameAllocations, StandingFramesAllocateNothing) {
#ifndef DEALERSHIP_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "this build does not count allocations";
#else
  // Standing frames: what they allocate, beyond a one-off now and then.
  auto standing = [](FreePlay& city) {
    const uint64_t before = bench::AllocationsOnThisThread();
    city.Frames(600);
    return bench::AllocationsOnThisThread() - before;
  };
  {
    FreePlay empty;
    empty.Start(/*withCars=*/false);
    empty.Tick(2);
    EXPECT_LT(standing(empty), 60u) << "ten seconds on foot, no car on the lot";
  }
  FreePlay city;
  city.Start();
  city.Tick(2);
  EXPECT_LT(standing(city), 60u) << "ten seconds on foot with the buyers standing";

  ASSERT_TRUE(city.RunScript("walk-to 102,0,50 40\n"
                             "walk-to **/allCars/Car_7_Wagon/carExitPoint 20\n"
                             "wait 0.3\n"
                             "click **/getIncarButton\n"
                             "wait 2\n"
                             "expect-active **/car_canvas\n")
                  .ok());
  EXPECT_LT(standing(city), 60u) << "ten seconds seated in a car that stands";
#endif
}

}  // namespace
