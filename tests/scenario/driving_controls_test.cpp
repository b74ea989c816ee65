// scripts/drive_to_lot.txt and the script commands that play by the
// controls: the player walks to the junkyard's seller, buys the sedan and
// drives it by throttle, steering and brake onto the lot -- played by the
// real program, and through the harness where a test reads what only the
// scene holds (what the car touched, where the camera looks).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/city/game_manager.h"
#include "game/state/keys.h"
#include "platform/vehicle/car_controller.h"
#include "tests/support/game_harness.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

const std::string kScript = std::string(DEALERSHIP_SOURCE_DIR) + "/scripts/drive_to_lot.txt";
constexpr int kCar = 1;
constexpr const char* kSedan = "**/allCars/Car_1_Sedan";

// The script up to the line starting with `marker` (exclusive).
std::string ScriptUpTo(const std::string& marker) {
  const std::string text = testing_support::ReadFile(kScript);
  const size_t at = text.find("\n" + marker);
  EXPECT_NE(at, std::string::npos) << marker;
  return at == std::string::npos ? text : text.substr(0, at + 1);
}

// Up to the player sitting in the sedan at the junkyard.
std::string InTheCar() { return ScriptUpTo("# Out through the gate"); }
// Up to the player standing at the junkyard's gate, before the seller.
std::string AtTheGate() { return ScriptUpTo("walk-to **/Car_1_Sedan/SellerTrigger/ChatPoint"); }

GameManager& City(testing_support::GameHarness& h) { return *GameManager::Instance(h.engine()); }
engine::SceneObject* Sedan(testing_support::GameHarness& h) { return City(h).allCars.at(kCar).get(); }

float Yaw(const engine::SceneObject* o) { return o->transform()->eulerAngles().y; }
float TurnBetween(float a, float b) {
  float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
  return std::fabs(d);
}

// Remembers what the car it rides on ran into.
class CollisionLog : public engine::Behaviour {
 public:
  std::vector<std::string> hits;
  void OnCollisionEnter(const engine::Collision& c) override {
    if (c.gameObject) hits.push_back(c.gameObject->Path());
  }
};

struct ProgramCase {
  const char* name;
  std::string (*prelude)();
  const char* lines;
  int exitCode;
  const char* saysOnError;  // "" when it holds
};

class DrivingByProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(DrivingByProgram, PlaysAsThePlayerWould) {
  const ProgramCase& c = GetParam();
  const fs::path dir = testing_support::MakeTempDir("dealership-driving");
  ASSERT_FALSE(dir.empty());
  const fs::path script = dir / "case.txt";
  std::ofstream(script) << c.prelude() << c.lines;
  const testing_support::ProgramOutcome o = testing_support::RunDealership(
      dir, {"--headless", "--data-dir", (dir / "data").string(), "--seed", "3", "--script", script.string()});
  EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
  if (*c.saysOnError) {
    EXPECT_NE(o.err.find(c.saysOnError), std::string::npos) << o.err;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DrivingByProgram,
    ::testing::Values(
        ProgramCase{"HeldThrottleDrivesForward", InTheCar,
                    "expect-speed **/allCars/Car_1_Sedan 0 1\n"
                    "hold Vertical 3 1\n"
                    "expect-speed **/allCars/Car_1_Sedan 20 120\n"
                    // It started facing east (+x), so it went east.
                    "expect-near **/allCars/Car_1_Sedan -110 0 -96 8\n",
                    0, ""},
        ProgramCase{"TheOnScreenGasPedalHeldByAFinger", InTheCar,
                    "hold **/ControlGroup/AccelBtn 3\n"
                    "expect-speed **/allCars/Car_1_Sedan 20 120\n",
                    0, ""},
        ProgramCase{"ExpectNearNamesTheDistanceWhenElsewhere", InTheCar,
                    "expect-near **/allCars/Car_1_Sedan **/ParkingSlot_0 5\n", 1, "away, at (-128.00"},
        ProgramCase{"ExpectSpeedNamesTheSpeedSeen", InTheCar, "expect-speed **/allCars/Car_1_Sedan 20 120\n", 1,
                    "found 0.0"},
        ProgramCase{"DriveToOutOfTimeNamesWhatIsLeft", InTheCar, "drive-to **/ParkingSlot_0 2\n", 1, "left after 2.00 s"},
        ProgramCase{"ExpectEventReadsTheAnalyticsLog", InTheCar, "expect-event ad_impression\n", 0, ""},
        ProgramCase{"ExpectEventSaysWhatWasSentInstead", InTheCar, "expect-event no_such_event\n", 1,
                    "new events in"},
        ProgramCase{"WalkToReachesTheSeller", AtTheGate,
                    "walk-to **/Car_1_Sedan/SellerTrigger/ChatPoint 30\n"
                    "wait 0.3\n"
                    "expect-near **/player **/Car_1_Sedan/SellerTrigger/ChatPoint 1\n"
                    "expect-active **/buyCarButton\n",
                    0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriveToLot, TheProgramDrivesTheSedanOntoTheFirstSlotAndTheStoreKeepsItParked) {
  const fs::path dir = testing_support::MakeTempDir("dealership-drive-to-lot");
  ASSERT_FALSE(dir.empty());
  const std::string data = (dir / "data").string();
  const testing_support::ProgramOutcome o =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", data, "--seed", "4", "--script", kScript});
  ASSERT_EQ(o.exitCode, 0) << o.err;

  const fs::path again = dir / "again.txt";
  std::ofstream(again) << "load DADodi\nwait 0.5\n"
                          "expect-pref Car1Car_Mine1 1\n"
                          "expect-pref Car1IsParked True\n";
  const testing_support::ProgramOutcome second =
      testing_support::RunDealership(dir, {"--headless", "--data-dir", data, "--seed", "5", "--script", again.string()});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(DriveToLot, AStraightRunEastHitsTheOldSedanInTheYardAndTheCollisionLogSeesIt) {
  testing_support::GameHarness h;
  ASSERT_TRUE(h.RunScript(InTheCar(), "drive_to_lot.txt").ok());
  auto* log = Sedan(h)->AddComponent<CollisionLog>();
  ASSERT_TRUE(h.RunScript("hold Vertical 8 1\n", "crash").ok());
  ASSERT_FALSE(log->hits.empty());
  EXPECT_NE(log->hits.front().find("Car_9_OldSedan"), std::string::npos) << log->hits.front();
}

TEST(DriveToLot, TheCarTouchesNoBuildingOnTheWayAndEndsUndamagedInTheSlot) {
  testing_support::GameHarness h;
  ASSERT_TRUE(h.RunScript(InTheCar(), "drive_to_lot.txt").ok());
  auto* log = Sedan(h)->AddComponent<CollisionLog>();
  const Vector3 start = Sedan(h)->transform()->position();
  const engine::ScriptResult rest = h.RunScript(testing_support::ReadFile(kScript).substr(InTheCar().size()), "drive");
  ASSERT_TRUE(rest.ok()) << rest.message;
  EXPECT_GT(Vector3::Distance(start, Sedan(h)->transform()->position()), 150.f) << "the whole way was driven";
  EXPECT_TRUE(log->hits.empty()) << "first hit: " << (log->hits.empty() ? "" : log->hits.front());
  EXPECT_FLOAT_EQ(Sedan(h)->GetComponent<vehicle::CarController>()->damage(), 0.f);
  EXPECT_EQ(h.prefs().GetString(keys::CarIsParked(kCar)), keys::kTrue);
}

TEST(DriveToLot, FromAHundredMetresAlongTheAvenueDriveToParksInTheSlot) {
  testing_support::GameHarness h;
  // Driven out of the yard and along the south street to the avenue.
  ASSERT_TRUE(h.RunScript(InTheCar() + "drive-to -112,0,-93 30\ndrive-to -101,0,-90 30\ndrive-to -94,0,-86.5 30\ndrive-to -84,0,-81 30\ndrive-to -70,0,-80 30\n"
                                       "drive-to 0,0,-80 40\n"
                                       "drive-to 0,0,0 40\n",
                          "drive_to_lot.txt")
                  .ok());
  engine::SceneObject* slot = h.Find("**/ParkingSlot_0");
  ASSERT_NE(slot, nullptr);
  const float away = Vector3::Distance(Sedan(h)->transform()->position(), slot->transform()->position());
  EXPECT_GT(away, 60.f);
  auto* log = Sedan(h)->AddComponent<CollisionLog>();
  const engine::ScriptResult r = h.RunScript("drive-to 56,0,0 40\ndrive-to **/ParkingSlot_0 40\nwait 1\n", "park");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_LT(Vector3::Distance(Sedan(h)->transform()->position(), slot->transform()->position()), 1.f);
  EXPECT_TRUE(log->hits.empty()) << "first hit: " << (log->hits.empty() ? "" : log->hits.front());
  EXPECT_EQ(h.prefs().GetString(keys::CarIsParked(kCar)), keys::kTrue);
}

TEST(DrivingControls, SteeringWhileRollingTurnsTheCarTheWayItIsSteered) {
  struct Case {
    const char* steer;
    float sign;  // +1: clockwise seen from above (right)
  };
  for (const Case c : {Case{"1", 1.f}, Case{"-1", -1.f}}) {
    SCOPED_TRACE(c.steer);
    testing_support::GameHarness h;
    ASSERT_TRUE(h.RunScript(InTheCar() + "hold Vertical 1.5 1\n", "drive_to_lot.txt").ok());
    const float before = Yaw(Sedan(h));
    ASSERT_TRUE(h.RunScript(std::string("hold Horizontal 1.5 ") + c.steer + "\n", "steer").ok());
    const float after = Yaw(Sedan(h));
    float d = std::fmod(after - before + 540.f, 360.f) - 180.f;
    EXPECT_GT(d * c.sign, 20.f) << "turned " << d << " degrees";
  }
}

TEST(OnFootControls, TheStickWalksTheDragTurnsTheCameraAndJumpIsSeen) {
  testing_support::GameHarness h;
  ASSERT_TRUE(h.RunScript(ScriptUpTo("# On foot along the roads"), "drive_to_lot.txt").ok());
  engine::SceneObject* player = City(h).player.get();
  engine::SceneObject* cam = City(h).playerCam.get();
  ASSERT_TRUE(player && cam);

  // The on-screen joystick pushed forward: the player walks off.
  const Vector3 p0 = player->transform()->position();
  ASSERT_TRUE(h.RunScript("stick 0 1 2\n", "stick").ok());
  EXPECT_GT(Vector3::Distance(p0, player->transform()->position()), 2.f);
  EXPECT_EQ(h.engine().input().GetAxis("Vertical"), 0.f) << "let go, the stick writes nothing";

  // A finger dragged across the open street turns the camera, and stops it
  // when it lifts.
  const float yaw0 = Yaw(cam);
  ASSERT_TRUE(h.RunScript("drag 960,300 400 0 1\n", "look").ok());
  const float yaw1 = Yaw(cam);
  EXPECT_GT(TurnBetween(yaw0, yaw1), 15.f);
  h.Tick(0.5);
  EXPECT_LT(TurnBetween(yaw1, Yaw(cam)), 1.f) << "the camera holds once the finger is up";

  // The look-around area beside the buttons turns it the same way.
  ASSERT_TRUE(h.IsShown("**/ActionRow/LookAroundArea"));
  const float yaw2 = Yaw(cam);
  const engine::ScriptResult area = h.RunScript("drag **/ActionRow/LookAroundArea -400 0 1\n", "look");
  ASSERT_TRUE(area.ok()) << area.message;
  EXPECT_GT(TurnBetween(yaw2, Yaw(cam)), 15.f);
}

TEST(ScriptFingers, ATapCountsAsATouchAndACoveredButtonIsRefusedByName) {
  testing_support::HarnessOptions options;
  options.refuseCoveredTaps = true;
  testing_support::GameHarness h(options);
  ASSERT_TRUE(h.RunScript(ScriptUpTo("# The walk was long enough"), "drive_to_lot.txt").ok());
  // A minute into the visit the gameplay break's interstitial comes up.
  h.Tick(10);
  // The interstitial lies over the street: the tap is refused, naming it.
  const engine::ScriptResult covered = h.runner().Click("**/buyCarButton");
  EXPECT_EQ(covered.exitCode, engine::ScriptResult::kFailed);
  EXPECT_NE(covered.found.find("covered by \"AdmobClient FullScreenAd/Panel\""), std::string::npos) << covered.found;
  h.Tick(5.5);
  ASSERT_TRUE(h.runner().Click("**/buyCarButton").ok());
  // The next frame sees the finger.
  h.Frames(1);
  EXPECT_EQ(h.engine().input().touchCount(), 1);
  EXPECT_EQ(h.engine().input().GetTouch(0).phase, engine::TouchPhase::Began);
  h.Frames(1);
  EXPECT_EQ(h.engine().input().GetTouch(0).phase, engine::TouchPhase::Ended);
  h.Frames(1);
  EXPECT_EQ(h.engine().input().touchCount(), 0);
}

// The garage entrance and the wash station, driven into by the controls,
// are played by their own road tests (tests/scenario/garage_road_test.cpp,
// the wash's): both now serve the car.

}  // namespace
