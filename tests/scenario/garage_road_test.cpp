// The garage trip as a player plays it, by the controls, on
// scripts/garage_road.txt and scripts/garage_road_restart.txt: a car bought
// at the junkyard is driven into the garage entrance, customized (a paint,
// a wheel, the first speed level) and comes back to the city at the
// garage's return point, seated, red, on its new wheels, worth more and
// pulling harder -- measured as the speed after two seconds of full
// throttle from a standstill, against the same car before the garage; and
// all of it again after a restart. The scripts are played in-process here
// (the speeds read between their parts) and by the real program below.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/media/mesh_renderer.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/wheel_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

constexpr int kSedan = 1;
constexpr const char* kMeasured = "# Measured:";

std::string Script(const std::string& name) {
  std::ifstream in(std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The script cut at each "# Measured:" line: the speed is read where each
// part ends.
std::vector<std::string> Parts(const std::string& script) {
  std::vector<std::string> parts(1);
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kMeasured, 0) == 0) parts.emplace_back();
    parts.back() += line + "\n";
  }
  return parts;
}

engine::SceneObject* Sedan(testing_support::GameHarness& h) {
  return GameManager::Instance(h.engine())->allCars.at(kSedan).get();
}
float Speed(testing_support::GameHarness& h) { return Sedan(h)->GetComponent<vehicle::CarController>()->speed(); }
engine::Color Paint(testing_support::GameHarness& h) {
  return Sedan(h)->Find("Body")->GetComponent<engine::MeshRenderer>()->color();
}

TEST(GarageRoad, TheCarComesBackCustomizedAtTheReturnPointAndStaysSoAfterARestart) {
  testing_support::GameHarness h;
  const std::vector<std::string> road = Parts(Script("garage_road.txt"));
  ASSERT_EQ(road.size(), 3u) << "two measurements on the road";
  ASSERT_TRUE(h.RunScript(road[0], "garage_road.txt").ok());
  const float before = Speed(h);
  const engine::Color factory = Paint(h);
  ASSERT_GT(before, 10.f);

  const engine::ScriptResult trip = h.RunScript(road[1], "garage_road.txt");
  ASSERT_TRUE(trip.ok()) << trip.message;
  const float after = Speed(h);
  EXPECT_GT(after, before * 1.04f) << "the speed level pulls harder: " << before << " km/h before, " << after
                                   << " after";
  const engine::Color red = Paint(h);
  EXPECT_GT(red.r, 0.6f);
  EXPECT_LT(red.g, 0.1f);
  EXPECT_FALSE(red.r == factory.r && red.g == factory.g) << "a new colour";
  EXPECT_EQ(Sedan(h)->GetComponent<vehicle::CarController>()->wheelModelName(),
            vehicle_customization::ChangeableWheels().at(1).name)
      << "on its new wheels";
  const int paid = 40000 - h.prefs().GetInt(keys::TotalCoins);
  EXPECT_GT(paid, 0);
  EXPECT_EQ(h.prefs().GetInt(keys::CarSellPrice(kSedan)), paid) << "every purchase counts in the sale value";
  ASSERT_TRUE(h.RunScript(road[2], "garage_road.txt").ok());

  // The next launch on the same store.
  h.Restart();
  const std::vector<std::string> again = Parts(Script("garage_road_restart.txt"));
  ASSERT_EQ(again.size(), 2u);
  const engine::ScriptResult walk = h.RunScript(again[0], "garage_road_restart.txt");
  ASSERT_TRUE(walk.ok()) << walk.message;
  EXPECT_NEAR(Speed(h), after, after * 0.03f) << "the same pull after a restart";
  const engine::Color still = Paint(h);
  EXPECT_NEAR(still.r, red.r, 1e-3);
  EXPECT_NEAR(still.g, red.g, 1e-3);
  EXPECT_EQ(h.prefs().GetInt(keys::CarSellPrice(kSedan)), paid);
  EXPECT_EQ(Sedan(h)->GetComponent<vehicle::CarController>()->wheelModelName(),
            vehicle_customization::ChangeableWheels().at(1).name);
  ASSERT_TRUE(h.RunScript(again[1], "garage_road_restart.txt").ok());
}

// The same two scripts through the real program, on one data folder.
TEST(GarageRoadScript, TheRealProgramPlaysTheTripAndTheNextLaunch) {
  namespace fs = std::filesystem;
  const fs::path dir = testing_support::MakeTempDir("dealership-garage-road");
  ASSERT_FALSE(dir.empty());
  const std::string data = (dir / "data").string();
  const std::string scripts = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/";
  const auto trip = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", data, "--seed", "3", "--script", scripts + "garage_road.txt"});
  EXPECT_EQ(trip.exitCode, 0) << trip.err;
  EXPECT_NE(trip.out.find("Tut_Customize = int 1\n"), std::string::npos) << trip.out;
  const auto next = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", data, "--seed", "4", "--script", scripts + "garage_road_restart.txt"});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
