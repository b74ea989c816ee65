// The car controller on real physics: a car on its wheels on a static road,
// driven through the engine's Input as the player drives it (or through its
// inputs, as an AI driver does), read back from its body and the dashboard.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/input.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_settings.h"

using namespace engine;
using vehicle::CarController;

namespace {

struct VehicleTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;

  void SetUp() override {
    e.scenes().Register(0, "Road", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
    auto* road = scene->CreateObject("Road");
    road->transform()->SetPosition({0, -0.5f, 0});
    road->AddComponent<BoxCollider>(Vector3{600, 1, 600});
  }
  void TearDown() override { CarController::ClearActivePlayerVehicle(e); }

  // A 1200 kg car whose body rides 0.3 m above the road on its wheels, made
  // as a scene builder makes it (fields set before Awake).
  CarController* Car(std::string name = "Car", Vector3 at = {0, 0.3f, 0}, float yaw = 0.f) {
    e.BeginBuild();
    auto* o = scene->CreateObject(std::move(name));
    o->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    o->AddComponent<BoxCollider>(Vector3{1.8f, 0.8f, 4.2f}, Vector3{0, 0.55f, 0});
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(1200);
    auto* car = o->AddComponent<CarController>();
    car->wheelMountHeight = 0.35f;  // inside the body
    e.EndBuild();
    return car;
  }
  void Settle(double seconds = 1.0) { e.RunFor(seconds); }
  void Drive(CarController* car) {
    CarController::SetActivePlayerVehicle(e, car);
    car->SetCanControl(true);
  }
  Input& in() { return e.input(); }
};

}  // namespace

// ---- driving -------------------------------------------------------------------

TEST_F(VehicleTest, StandsOnItsWheelsAboveTheRoad) {
  CarController* car = Car();
  Settle(2.0);
  EXPECT_EQ(car->groundedWheels(), 4);
  float y = car->transform()->position().y;
  // Rest: mounts 0.65 m of travel above the road, pressed in by g / omega^2
  // (ray casts against the large road box read a few centimetres short).
  EXPECT_NEAR(y, 0.65f - 0.35f - 9.81f / std::pow(2 * kPi * 2.f, 2.f), 0.04f);
  EXPECT_LT(car->speed(), 0.5f);
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), Quaternion::Identity()), 1.f);
}

TEST_F(VehicleTest, ThrottleDrivesForwardUpToTopSpeed) {
  CarController* car = Car();
  car->maxspeed = 60.f;
  Settle();
  Drive(car);
  in().SetAxis("Vertical", 1.f);

  e.RunFor(2.0);
  // 1500 N m on 0.35 m wheels push 1200 kg at about 3.6 m/s^2.
  EXPECT_NEAR(car->speed(), 3.57f * 2.f * 3.6f, 4.f);
  EXPECT_GT(car->forwardSpeed(), 0.f);
  EXPECT_GT(car->transform()->position().z, 5.f) << "moved along its forward";
  EXPECT_NEAR(car->transform()->position().x, 0.f, 0.1f);
  EXPECT_GE(car->currentGear(), 1);

  e.RunFor(10.0);
  EXPECT_NEAR(car->speed(), 60.f, 1.f) << "held at the top speed";
  EXPECT_LE(car->speed(), 61.f);
}

TEST_F(VehicleTest, BrakesStopTheCarWithoutReversing) {
  CarController* car = Car();
  Settle();
  Drive(car);

  struct Case {
    const char* how;
    bool button;
  };
  // The brake button, and pulling the stick back while still rolling forward.
  for (Case c : {Case{"brake button", true}, Case{"stick pulled back", false}}) {
    SCOPED_TRACE(c.how);
    in().SetAxis("Vertical", 1.f);
    in().SetButton("Brake", false);
    ASSERT_TRUE(e.RunUntil([&] { return car->speed() >= 50.f; }, 60 * 10));
    float z0 = car->transform()->position().z;
    if (c.button) {
      in().SetAxis("Vertical", 0.f);
      in().SetButton("Brake", true);
    } else {
      in().SetAxis("Vertical", -1.f);
    }
    // 3000 N m on 0.35 m wheels stop 1200 kg at about 7 m/s^2: 50 km/h
    // takes two seconds and some 14 m.
    EXPECT_TRUE(e.RunUntil([&] { return car->forwardSpeed() < 1.f; }, 60 * 5 / 2));
    EXPECT_LT(car->transform()->position().z - z0, 18.f);
    if (c.button) {
      e.RunFor(2.0);
      EXPECT_GT(car->forwardSpeed(), -0.5f) << "braking never turns into reversing";
    }
  }
}

TEST_F(VehicleTest, NitroPushesHarderAndPastTheTopSpeed) {
  CarController* car = Car();
  car->maxspeed = 60.f;
  Settle();
  Drive(car);
  in().SetAxis("Vertical", 1.f);
  ASSERT_TRUE(e.RunUntil([&] { return car->speed() >= 59.f; }, 60 * 10));
  e.RunFor(1.0);
  EXPECT_LE(car->speed(), 61.f);

  in().SetButton("Nitro", true);
  e.RunFor(3.0);
  EXPECT_TRUE(car->isBoosting());
  EXPECT_GT(car->speed(), 80.f);
  EXPECT_LE(car->speed(), car->maxspeed + car->nitroTopSpeedBonus + 1.f);

  // Without the gas the nitro does nothing.
  in().SetAxis("Vertical", 0.f);
  e.RunFor(0.5);
  EXPECT_FALSE(car->isBoosting());
}

TEST_F(VehicleTest, PullingBackFromAStandstillReversesSlowly) {
  CarController* car = Car();
  Settle();
  Drive(car);
  in().SetAxis("Vertical", -1.f);
  e.RunFor(6.0);
  EXPECT_LT(car->transform()->position().z, -5.f);
  EXPECT_NEAR(car->forwardSpeed(), -car->maxReverseSpeed, 1.5f);
  EXPECT_TRUE(car->isReversing());
  EXPECT_EQ(car->currentGear(), -1);
}

TEST_F(VehicleTest, SteeringTurnsWithSpeedNotWhenStanding) {
  CarController* car = Car();
  Settle();
  Drive(car);

  in().SetAxis("Horizontal", 1.f);
  e.RunFor(1.0);
  float yaw = mathf::DeltaAngle(0.f, car->transform()->eulerAngles().y);
  EXPECT_NEAR(yaw, 0.f, 1.f) << "a standing car does not turn";
  EXPECT_GT(car->steerAngle(), 20.f) << "though its wheels do";

  in().SetAxis("Vertical", 0.6f);
  e.RunFor(3.0);
  yaw = mathf::DeltaAngle(0.f, car->transform()->eulerAngles().y);
  EXPECT_GT(yaw, 30.f) << "steering right turns +z towards +x";
  EXPECT_GT(car->transform()->position().x, 1.f);

  // Left turns the other way.
  in().SetAxis("Horizontal", -1.f);
  float before = car->transform()->eulerAngles().y;
  e.RunFor(2.0);
  EXPECT_LT(mathf::DeltaAngle(before, car->transform()->eulerAngles().y), -20.f);
}

TEST_F(VehicleTest, SteeringWheelTurnsWithTheSteerInput) {
  CarController* car = Car();
  auto* wheel = car->gameObject()->CreateChild("SteeringWheel");
  wheel->transform()->SetLocalEulerAngles({-20, 0, 0});
  Quaternion rest = wheel->transform()->localRotation();
  car->steeringWheel = wheel->transform();
  Settle(0.2);
  Drive(car);
  in().SetAxis("Horizontal", 1.f);
  e.RunFor(1.0);
  Quaternion turned = wheel->transform()->localRotation();
  EXPECT_NEAR(Quaternion::Angle(rest, turned), car->steeringWheelTurn, 1.f);
  // About its own axis: the wheel's face stays where it was.
  EXPECT_LT(Vector3::Distance(rest * Vector3::Forward(), turned * Vector3::Forward()), 1e-3f);

  in().SetAxis("Horizontal", 0.f);
  e.RunFor(1.0);
  EXPECT_LT(Quaternion::Angle(rest, wheel->transform()->localRotation()), 0.5f);
}

// ---- who drives ------------------------------------------------------------------

TEST_F(VehicleTest, OnlyTheActivePlayerVehicleWithControlReadsTheInput) {
  CarController* mine = Car("Mine", {-10, 0.3f, 0});
  CarController* other = Car("Other", {10, 0.3f, 0});
  Settle();
  in().SetAxis("Vertical", 1.f);

  e.RunFor(1.0);
  EXPECT_LT(mine->speed(), 0.5f) << "no car is the player's yet";
  EXPECT_LT(other->speed(), 0.5f);

  Drive(mine);
  e.RunFor(2.0);
  EXPECT_GT(mine->speed(), 15.f);
  EXPECT_LT(other->speed(), 0.5f);

  // Control off: the player's inputs stop, the brakes hold.
  mine->SetCanControl(false);
  e.RunFor(3.0);
  EXPECT_LT(mine->speed(), 1.f);
  EXPECT_EQ(mine->throttleInput, 0.f);

  // Another car driven by its own inputs, as an AI driver would.
  other->SetInputs(1.f, 0.f, 0.f);
  e.RunFor(2.0);
  EXPECT_GT(other->speed(), 15.f);

  // Destroying the player's car clears the active vehicle.
  e.Destroy(mine->gameObject());
  e.RunFrames(1);
  EXPECT_EQ(CarController::ActivePlayerVehicle(e), nullptr);
}

TEST_F(VehicleTest, AnEngineOffOrAnEmptyTankGivesNoDrive) {
  struct Case {
    const char* name;
    bool engineOn;
    float fuel;
    bool moves;
  };
  const Case cases[] = {
      {"running with fuel", true, 50.f, true},
      {"engine off", false, 50.f, false},
      {"empty tank", true, 0.f, false},
  };
  float x = -40.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarController* car = Car(c.name, {x += 20.f, 0.3f, 0});
    car->SetEngine(c.engineOn);
    car->SetFuel(c.fuel);
    Settle();
    car->SetInputs(1.f, 0.f, 0.f);
    e.RunFor(2.0);
    EXPECT_EQ(car->speed() > 10.f, c.moves) << car->speed();
  }
}

// ---- fuel ------------------------------------------------------------------------

TEST_F(VehicleTest, FuelBurnsOnlyWhileDriven) {
  CarController* car = Car();
  car->fuelConsumptionRate = 0.5f;
  Settle();
  Drive(car);
  ASSERT_FLOAT_EQ(car->fuelTank, 100.f);

  e.RunFor(5.0);
  EXPECT_FLOAT_EQ(car->fuelTank, 100.f) << "idling burns nothing";

  in().SetAxis("Vertical", 1.f);
  e.RunFor(4.0);
  EXPECT_NEAR(car->fuelTank, 100.f - 0.5f * 4.f, 0.1f);

  // Coasting and braking burn nothing.
  in().SetAxis("Vertical", 0.f);
  float coasting = car->fuelTank;
  e.RunFor(2.0);
  EXPECT_FLOAT_EQ(car->fuelTank, coasting);

  // Half throttle burns half as fast.
  in().SetAxis("Vertical", 0.5f);
  float before = car->fuelTank;
  e.RunFor(2.0);
  EXPECT_NEAR(before - car->fuelTank, 0.5f * 0.5f * 2.f, 0.05f);

  // With consumption off (a parking test) the tank stays.
  car->useFuelConsumption = false;
  before = car->fuelTank;
  e.RunFor(2.0);
  EXPECT_FLOAT_EQ(car->fuelTank, before);

  // A car standing kinematic at a pump burns nothing either.
  car->useFuelConsumption = true;
  car->SetKinematic(true);
  before = car->fuelTank;
  e.RunFor(2.0);
  EXPECT_FLOAT_EQ(car->fuelTank, before);
}

TEST_F(VehicleTest, TheTankRunsDryAndStaysWithinItsCapacity) {
  CarController* car = Car();
  car->fuelConsumptionRate = 10.f;
  car->SetFuel(5.f);
  Settle();
  Drive(car);
  in().SetAxis("Vertical", 1.f);
  e.RunFor(1.0);
  EXPECT_FLOAT_EQ(car->fuelTank, 0.f) << "never below empty";
  EXPECT_FALSE(car->hasFuel());
  float rolling = car->speed();
  e.RunFor(3.0);
  EXPECT_LT(car->speed(), rolling) << "an empty car rolls out";

  car->SetFuel(250.f);
  EXPECT_FLOAT_EQ(car->fuelTank, car->fuelTankCapacity);
  EXPECT_FLOAT_EQ(car->fuelFraction(), 1.f);
  car->SetFuel(-3.f);
  EXPECT_FLOAT_EQ(car->fuelTank, 0.f);
}

// ---- body ------------------------------------------------------------------------

TEST_F(VehicleTest, KinematicFreezesTheCarAndDynamicLetsItDriveOn) {
  CarController* car = Car();
  Settle();
  Drive(car);
  in().SetAxis("Vertical", 1.f);
  e.RunFor(3.0);
  ASSERT_GT(car->speed(), 20.f);

  car->SetKinematic(true);
  Vector3 held = car->transform()->position();
  e.RunFor(2.0);
  EXPECT_TRUE(car->isKinematic());
  EXPECT_LT(Vector3::Distance(car->transform()->position(), held), 1e-4f) << "stands where it was";
  EXPECT_LT(car->speed(), 0.01f);

  // Placed while kinematic (a pump, a garage return), it stays put there.
  car->transform()->SetPosition({20, 2, 20});
  e.RunFor(1.0);
  EXPECT_EQ(car->transform()->position(), Vector3(20, 2, 20));

  car->SetKinematic(false);
  e.RunFor(3.0);
  EXPECT_FALSE(car->isKinematic());
  EXPECT_GT(car->speed(), 20.f) << "drives on from the new place";
  EXPECT_GT(car->transform()->position().z, 25.f);
}

TEST_F(VehicleTest, CollisionsDamageTheCarAndRepairClearsIt) {
  CarController* car = Car();
  auto* wall = scene->CreateObject("Wall");
  wall->transform()->SetPosition({0, 1.5f, 40});
  wall->AddComponent<BoxCollider>(Vector3{20, 3, 1});
  int repaired = 0;
  car->onRepaired.AddListener([&] { ++repaired; });
  Settle();
  Drive(car);
  in().SetAxis("Vertical", 1.f);
  ASSERT_TRUE(e.RunUntil([&] { return car->damage() > 0.f; }, 60 * 10));
  EXPECT_LT(car->transform()->position().z, 40.f) << "the wall stopped it";
  float hurt = car->damage();
  EXPECT_GT(hurt, 10.f);
  EXPECT_LE(hurt, 100.f);

  // Pushing against the wall, it counts as stuck after a few seconds.
  e.RunFor(car->stuckTime + 0.5);
  EXPECT_TRUE(car->isStuck());
  car->ResetTimer();
  EXPECT_FALSE(car->isStuck());

  car->Repair();
  EXPECT_EQ(car->damage(), 0.f);
  EXPECT_EQ(repaired, 1);
}

TEST_F(VehicleTest, ResetUprightKeepsTheHeading) {
  CarController* car = Car("Car", {0, 0.3f, 0}, 75.f);
  Settle();
  // On its roof, nose still pointing the same way.
  car->transform()->SetRotation(Quaternion::Euler(0, 75, 0) * Quaternion::Euler(0, 0, 170));
  Vector3 p = car->transform()->position();
  car->ResetUpright(7.f);
  EXPECT_NEAR(car->transform()->position().y, p.y + 7.f, 1e-4f);
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), Quaternion::Euler(0, 75, 0)), 0.1f);
  EXPECT_EQ(car->resetTimer(), 0.f);
}

// ---- settings, dashboard, camera -----------------------------------------------

TEST_F(VehicleTest, SettingsBelongToTheEngineAndRefuseUnknownPresets) {
  auto& s = vehicle::VehicleSettings::Of(e);
  EXPECT_EQ(&s, &vehicle::VehicleSettings::Of(e)) << "one per engine";
  EXPECT_EQ(s.mobileInputMode, vehicle::MobileInputMode::TouchScreen);
  EXPECT_TRUE(s.SelectHandlingPreset(4));
  EXPECT_EQ(s.handlingPreset(), 4);
  EXPECT_EQ(s.preset().name, "City");
  EXPECT_FALSE(s.SelectHandlingPreset(9));
  EXPECT_FALSE(s.SelectHandlingPreset(-1));
  EXPECT_EQ(s.handlingPreset(), 4);

  // They survive a scene change.
  s.mobileInputMode = vehicle::MobileInputMode::SteeringWheel;
  e.scenes().LoadNow(0);
  EXPECT_EQ(vehicle::VehicleSettings::Of(e).mobileInputMode, vehicle::MobileInputMode::SteeringWheel);
  EXPECT_EQ(vehicle::VehicleSettings::Of(e).handlingPreset(), 4);
}

TEST_F(VehicleTest, TiltModeSteersFromTheTiltAxis) {
  CarController* car = Car();
  Settle();
  Drive(car);
  vehicle::VehicleSettings::Of(e).mobileInputMode = vehicle::MobileInputMode::Tilt;
  in().SetAxis("Tilt", -1.f);
  in().SetAxis("Horizontal", 1.f);
  in().SetAxis("Vertical", 0.6f);
  e.RunFor(2.0);
  EXPECT_LT(mathf::DeltaAngle(0.f, car->transform()->eulerAngles().y), -10.f) << "the device's tilt wins";
}

TEST_F(VehicleTest, DashboardShowsThePlayersCar) {
  CarController* car = Car();
  car->fuelConsumptionRate = 1.f;
  auto* hud = scene->CreateObject("car_canvas");
  auto* dash = hud->AddComponent<vehicle::Dashboard>();
  auto* speedText = hud->CreateChild("Speed")->AddComponent<Text>();
  auto* fuelBar = hud->CreateChild("Fuel")->AddComponent<Image>();
  dash->speedText = speedText;
  dash->fuelBar = fuelBar;
  Settle();
  EXPECT_FALSE(dash->hasVehicle);

  Drive(car);
  e.RunFrames(1);
  EXPECT_EQ(dash->gearText.get(), nullptr);
  EXPECT_EQ(dash->gear, 0);
  EXPECT_EQ(vehicle::Dashboard::GearLabel(dash->gear), "N");

  in().SetAxis("Vertical", 1.f);
  e.RunFor(3.0);
  EXPECT_NEAR(dash->speedKmh, car->speed(), 1.f);
  EXPECT_EQ(speedText->text(), std::to_string(static_cast<int>(std::lround(dash->speedKmh))));
  EXPECT_GE(dash->gear, 1);
  EXPECT_NEAR(fuelBar->fill(), car->fuelFraction(), 0.01f);
  EXPECT_LT(fuelBar->fill(), 1.f);

  // Disabled, the gauges hold their last reading.
  dash->SetEnabled(false);
  std::string shown = speedText->text();
  e.RunFor(1.0);
  EXPECT_EQ(speedText->text(), shown);
}

// Reversing towards a wall: the chase camera, which would stand behind the
// wall at its full distance, is pulled in to stay in front of it, and goes
// back out once the car drives away.
TEST_F(VehicleTest, ChaseCameraStaysInFrontOfAWallWhileReversing) {
  CarController* car = Car("Car", {0, 0.3f, 0}, 0.f);  // facing +z
  auto* wall = scene->CreateObject("Wall");
  wall->transform()->SetPosition({0, 2.f, -9.f});
  wall->AddComponent<BoxCollider>(Vector3{20, 4, 0.5f});  // its face at z = -8.75
  auto* camObj = scene->CreateObject("carCam");
  auto* cam = camObj->AddComponent<vehicle::CarCamera>();
  cam->TPSDistance = 6.f;
  cam->TPSHeight = 2.f;
  Settle();
  cam->SetTarget(car);
  Drive(car);
  e.RunFrames(1);
  EXPECT_NEAR(camObj->transform()->position().z, car->transform()->position().z - 6.f, 0.1f) << "clear of the wall";

  // Backwards towards the wall until the car is close to it.
  in().SetAxis("Vertical", -1.f);
  for (int i = 0; i < 600 && car->transform()->position().z > -5.5f; ++i) {
    e.RunFrames(1);
    const float z = camObj->transform()->position().z;
    ASSERT_GT(z, -8.75f) << "the camera went through the wall at frame " << i;
  }
  in().SetAxis("Vertical", 0.f);
  ASSERT_LE(car->transform()->position().z, -5.5f) << "the car reversed up to the wall";
  e.RunFor(0.5);
  const Vector3 c = camObj->transform()->position();
  const Vector3 look = car->transform()->position() + Vector3{0, cam->TPSLookHeight, 0};
  EXPECT_GT(c.z, -8.75f);
  EXPECT_LT(c.z, car->transform()->position().z) << "still behind the car";
  engine::RaycastHit hit;
  const Vector3 toCar = look - c;
  EXPECT_FALSE(e.physics().Raycast(c, toCar.Normalized(), toCar.Magnitude(), &hit) && !hit.rigidbody)
      << "nothing solid between the camera and the car";

  // Driving off, the camera goes back to its full distance.
  in().SetAxis("Vertical", 1.f);
  e.RunFor(2.0);
  in().SetAxis("Vertical", 0.f);
  e.RunFor(3.0);
  const float back = car->transform()->position().z - camObj->transform()->position().z;
  EXPECT_NEAR(back, 6.f, 0.3f);
}

TEST_F(VehicleTest, DrivingCameraFollowsBehindAndEasesIntoTurns) {
  CarController* car = Car("Car", {0, 0.3f, 0}, 90.f);
  auto* camObj = scene->CreateObject("carCam");
  auto* cam = camObj->AddComponent<vehicle::CarCamera>();
  cam->TPSDistance = 8.f;
  cam->TPSHeight = 3.f;
  Settle();
  cam->SetTarget(car);
  e.RunFrames(1);
  Vector3 c = camObj->transform()->position();
  Vector3 p = car->transform()->position();
  // The car faces +x: the camera stands 8 behind (at -x) and 3 up, at once.
  EXPECT_NEAR(c.x, p.x - 8.f, 0.05f);
  EXPECT_NEAR(c.z, p.z, 0.05f);
  EXPECT_NEAR(c.y, p.y + 3.f, 0.05f);
  EXPECT_GT(Vector3::Dot(camObj->transform()->forward(), Vector3::Right()), 0.9f) << "looking at the car";

  // Turned half round at once, the camera swings after it, not in one jump.
  car->SetKinematic(true);
  car->transform()->SetRotation(Quaternion::Euler(0, 270, 0));
  e.RunFrames(1);
  EXPECT_LT(camObj->transform()->position().x, p.x) << "still mostly behind the old heading";
  e.RunFor(4.0);
  EXPECT_NEAR(camObj->transform()->position().x, car->transform()->position().x + 8.f, 0.3f);

  // Modes cycle back to the chase view.
  cam->SetMode(vehicle::CameraMode::Top);
  e.RunFrames(1);
  EXPECT_NEAR(camObj->transform()->position().y, car->transform()->position().y + cam->topHeight, 0.01f);
  EXPECT_GT(Vector3::Dot(camObj->transform()->forward(), {0, -1, 0}), 0.99f);
  for (int i = 0; i < vehicle::kCameraModeCount; ++i) cam->ChangeCamera();
  EXPECT_EQ(cam->cameraMode(), vehicle::CameraMode::Top);
  cam->ResetToTPS();
  EXPECT_EQ(cam->cameraMode(), vehicle::CameraMode::TPS);

  // No target: the camera stays where it is.
  cam->RemoveTarget();
  Vector3 stay = camObj->transform()->position();
  e.RunFor(0.5);
  EXPECT_EQ(camObj->transform()->position(), stay);
}
