// The vehicle package's customization toolkit on a real car: a car built as
// the scene builders build theirs (body mesh, four wheel objects, the kit),
// changed through the customization manager, driven through the engine's
// Input on real physics and read back from its meshes, its body and the
// store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/customization_kit.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/customization_mode_controller.h"
#include "platform/vehicle_customization/modification_canvas.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/siren_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"

using namespace engine;
using vehicle::CarController;
namespace vc = vehicle_customization;

namespace {

// The game's holder keeps the loadout in the store; this one remembers what
// it was last asked to save.
struct SavingHolder : vc::LoadoutHolder {
  // Stays true once set, so a test that wants to see the absence of a later save must put it back
  // to false itself.
  bool saved = false;
  vc::Loadout savedLoadout;
  // Copies the loadout at the moment of saving, so savedLoadout keeps what was saved even if the
  // test changes loadout afterwards.
  void SaveLoadout() override {
    saved = true;
    savedLoadout = loadout;
  }
};

// Borrowed pointers into one built car. Nothing here owns them, so a Rig must not be used after
// its engine or its car is gone.
struct Rig {
  CarController* car = nullptr;
  SavingHolder* holder = nullptr;
  MeshRenderer* body = nullptr;
};

// Google Test constructs this fixture anew for each test, so cars, stored values, log lines and
// input left by one test do not reach the next.
struct CustomizationTest : ::testing::Test {
  Engine e;
  Scene* scene = nullptr;
  vc::CustomizationManager* manager = nullptr;

  // The road box is 1 m thick and centred at y = -0.5, which puts its surface at y = 0. It reaches
  // 1000 m each way from the origin, enough for the long full-throttle runs and for cars placed
  // side by side.
  void SetUp() override {
    e.scenes().Register(0, "Road", [](Scene&) {});
    scene = e.scenes().LoadNow(0);
    auto* road = scene->CreateObject("Road");
    road->transform()->SetPosition({0, -0.5f, 0});
    road->AddComponent<BoxCollider>(Vector3{2000, 1, 2000});
    manager = scene->CreateObject("CustomizationManager")->AddComponent<vc::CustomizationManager>();
  }
  void TearDown() override { CarController::ClearActivePlayerVehicle(e); }

  // Builds a complete car between BeginBuild and EndBuild, so fields such as wheelMountHeight are
  // set before its components start. The kit is fitted after the body, wheels and controller
  // exist. A test that builds several cars must pass places far enough apart that their 1.9 m wide
  // bodies do not touch.
  Rig Car(std::string name = "Car", Vector3 at = {0, 0.3f, 0}) {
    e.BeginBuild();
    auto* o = scene->CreateObject(std::move(name));
    o->transform()->SetPosition(at);
    o->AddComponent<BoxCollider>(Vector3{1.9f, 0.9f, 4.4f}, Vector3{0, 0.85f, 0});
    o->AddComponent<Rigidbody>()->SetMass(1200);
    auto* shell = o->CreateChild("Body");
    shell->transform()->SetLocalPosition({0, 0.85f, 0});
    shell->transform()->SetLocalScale({1.9f, 0.7f, 4.4f});
    auto* body = shell->AddComponent<MeshRenderer>(PrimitiveType::Cube, Material::Make("Paint", Color(0.2f, 0.3f, 0.9f)));
    const char* wheels[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // Each wheel centre sits 0.35 m above the car's origin, half of the 0.7 m diameter used below,
    // so the drawn tyres reach down to the origin's height.
    const Vector3 at4[] = {{-0.95f, 0.35f, 1.4f}, {0.95f, 0.35f, 1.4f}, {-0.95f, 0.35f, -1.4f}, {0.95f, 0.35f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      auto* w = o->CreateChild(wheels[i]);
      w->transform()->SetLocalPosition(at4[i]);
      // A cylinder stands along its local y axis; turning it 90 degrees about z lays that axis
      // across the car, as an axle. The camber test measures its angles from this same rotation.
      w->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
      w->transform()->SetLocalScale({0.7f, 0.13f, 0.7f});
      w->AddComponent<MeshRenderer>(PrimitiveType::Cylinder, Material::Make(wheels[i], Color(0.08f, 0.08f, 0.08f)));
    }
    auto* car = o->AddComponent<CarController>();
    // The collider is 0.9 m high around y = 0.85, so it spans 0.4 to 1.3 m above the origin, and a
    // mount at 0.6 m lies inside it.
    car->wheelMountHeight = 0.6f;
    vc::FitCustomizationKit(o, {body});
    auto* holder = o->AddComponent<SavingHolder>();
    e.EndBuild();
    return {car, holder, body};
  }
  // Both steps are needed: the controller reads the player's Input only when it is the active
  // vehicle and also has control.
  void Drive(CarController* car) {
    CarController::SetActivePlayerVehicle(e, car);
    car->SetCanControl(true);
  }
};

// ---- paint, wheels, spoilers, sirens ------------------------------------------------

TEST_F(CustomizationTest, PaintChangesTheBodyMaterialAndRecordsIt) {
  Rig r = Car();
  manager->SetCurrentVehicle(r.holder);
  Color red(191 / 255.f, 0, 0, 1);
  manager->Paint(red);
  // Compared exactly, so the colour has to reach the material and the loadout without rounding to
  // bytes on the way.
  EXPECT_EQ(r.body->material->color, red);
  EXPECT_EQ(r.holder->loadout.paint, red);
  EXPECT_FALSE(r.holder->saved) << "painting alone saves nothing";

  // A loadout's paint goes on the car; one without paint keeps its colour.
  struct Case {
    const char* what;
    Color paint;
    Color expected;
  };
  // The order of the rows matters. The second expects the green left by the first: its paint is
  // white with alpha 0, and the alpha alone marks it as no paint, so the white is ignored.
  for (Case c : {Case{"painted green", Color(0, 1, 0, 1), Color(0, 1, 0, 1)},
                 Case{"fresh record (alpha 0)", Color(1, 1, 1, 0), Color(0, 1, 0, 1)}}) {
    SCOPED_TRACE(c.what);
    r.holder->loadout = {};
    r.holder->loadout.paint = c.paint;
    r.holder->ApplyLoadout();
    EXPECT_EQ(r.body->material->color, c.expected);
  }
}

TEST_F(CustomizationTest, WheelsChangeTheWheelMeshesAndSaveTheLoadout) {
  Rig r = Car();
  manager->SetCurrentVehicle(r.holder);
  const auto& set = manager->changeableWheels();
  // A hard stop, because the checks below index set[2] and would read past the end of a shorter
  // set.
  ASSERT_GE(set.size(), 4u);
  manager->ChangeWheels(2);
  EXPECT_EQ(r.car->wheelModelName(), set[2].name);
  for (const char* name : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
    SCOPED_TRACE(name);
    SceneObject* w = r.car->gameObject()->Find(name);
    SceneObject* rim = w->Find("Rim");
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->GetComponent<MeshRenderer>()->color(), set[2].rimColor);
    // The wheel object's x scale is its diameter, so a new wheel model resizes the object itself
    // while the colour goes to its Rim child.
    EXPECT_FLOAT_EQ(w->transform()->localScale().x, set[2].diameter);
  }
  EXPECT_TRUE(r.holder->saved);
  // Unlike painting, changing wheels saves at once, and the saved copy must already hold the new
  // index rather than the previous one.
  EXPECT_EQ(r.holder->savedLoadout.wheel, 2);

  // Outside the set nothing changes and nothing is saved.
  r.holder->saved = false;
  // The size is the first index past the end, the closest value that must be refused.
  manager->ChangeWheels(static_cast<int>(set.size()));
  EXPECT_EQ(r.holder->loadout.wheel, 2);
  EXPECT_FALSE(r.holder->saved);
  EXPECT_TRUE(e.log().Contains("no wheel"));
}

TEST_F(CustomizationTest, OneSpoilerAndOneSirenShowAtATime) {
  Rig r = Car();
  manager->SetCurrentVehicle(r.holder);
  auto* spoilers = r.holder->GetSpoilerManager();
  ASSERT_EQ(spoilers->spoilers.size(), 4u);
  // Gives one character per spoiler in list order, so "0100" means that only spoiler 1 is active
  // and a second one left showing would appear in the pattern.
  auto shown = [&] {
    std::string s;
    for (auto& sp : spoilers->spoilers) s += sp.model->activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "0000") << "a fresh car has no spoiler";
  struct Case {
    int index;
    const char* pattern;
    int recorded;
  };
  // An index of -1 takes the spoiler off. 9 lies beyond the four spoilers, and it too ends with a
  // bare car and -1 in the loadout, so a bad index is never recorded as it came.
  for (Case c : {Case{1, "0100", 1}, Case{3, "0001", 3}, Case{-1, "0000", -1}, Case{9, "0000", -1}}) {
    SCOPED_TRACE(c.index);
    manager->Spoiler(c.index);
    EXPECT_EQ(shown(), c.pattern);
    EXPECT_EQ(r.holder->loadout.spoiler, c.recorded);
  }
  manager->Siren(0);
  auto* sirens = r.holder->GetSirenManager();
  EXPECT_TRUE(sirens->sirens[0]->activeSelf());
  EXPECT_FALSE(sirens->sirens[1]->activeSelf());
  EXPECT_EQ(r.holder->loadout.siren, 0);

  // A loaded spoiler is shown and counts as bought.
  r.holder->loadout.spoiler = 2;
  r.holder->ApplyLoadout();
  EXPECT_EQ(shown(), "0010");
  EXPECT_TRUE(spoilers->spoilers[2].isPurchased);
  // Spoiler 1 was shown through the manager in the table above, yet does not count as bought:
  // showing a spoiler is not buying it.
  EXPECT_FALSE(spoilers->spoilers[1].isPurchased);
}

TEST_F(CustomizationTest, AnOperationWithoutAVehicleDoesNothing) {
  // The car exists but is deliberately never passed to SetCurrentVehicle, so the manager must not
  // pick one up by itself.
  Rig r = Car();
  Color before = r.body->material->color;
  manager->Paint(Color::Red());
  manager->UpgradeSpeed();
  EXPECT_EQ(r.body->material->color, before);
  EXPECT_TRUE(e.log().Contains("without a current vehicle"));
}

// ---- upgrades, measured by driving ----------------------------------------------------

// Full throttle from a standstill for a fixed time, by the controls.
float SpeedAfter(CustomizationTest& t, Rig& r, double seconds) {
  t.e.RunFor(1.0);
  t.Drive(r.car);
  t.e.input().SetAxis("Vertical", 1.f);
  t.e.RunFor(seconds);
  t.e.input().SetAxis("Vertical", 0.f);
  return r.car->speed();
}

TEST_F(CustomizationTest, ASpeedUpgradeMakesTheSameCarFaster) {
  // Two identical cars side by side, one upgraded to each level.
  struct Case {
    int level;
  };
  // Carries the previous level's speed from row to row, so the levels must stay in rising order.
  // Level 0 only has to move; each later one must beat the one before by more than 3 km/h.
  float last = 0.f;
  for (Case c : {Case{0}, Case{1}, Case{3}, Case{5}}) {
    SCOPED_TRACE(c.level);
    Rig r = Car("Car" + std::to_string(c.level), {c.level * 20.f, 0.3f, 0});
    manager->SetCurrentVehicle(r.holder);
    // UpgradeSpeed applies and records the level it finds here; it does not raise it by one, which
    // is why the loadout must show exactly c.level.
    r.holder->GetUpgradeManager()->GetEngineUpgrade()->engineLevel = c.level;
    manager->UpgradeSpeed();
    EXPECT_EQ(r.holder->loadout.engineLevel, c.level);
    float v = SpeedAfter(*this, r, 4.0);
    EXPECT_GT(v, last + (c.level == 0 ? 0.f : 3.f)) << "each level reaches a higher speed in the same time";
    last = v;
    CarController::ClearActivePlayerVehicle(e);
  }
}

TEST_F(CustomizationTest, TopSpeedRisesWithTheEngineLevel) {
  Rig r = Car();
  // Set before the first upgrade, so the raised limit must be worked out from this 60 and not from
  // the default the car was built with.
  r.car->maxspeed = 60.f;
  manager->SetCurrentVehicle(r.holder);
  r.holder->GetUpgradeManager()->GetEngineUpgrade()->engineLevel = 5;
  manager->UpgradeSpeed();
  // 60 * 1.3 is 78 km/h, or 21.7 m/s. Even at the stock pull of about 3.6 m/s^2 that takes some 6
  // s, so after 14 s the car is held by its limit and not still gaining speed.
  EXPECT_NEAR(SpeedAfter(*this, r, 14.0), 60.f * 1.3f, 1.5f) << "held at the raised top speed";
}

TEST_F(CustomizationTest, BrakeAndHandlingLevelsChangeTheCarAndGoBackExactly) {
  Rig r = Car();
  // Stock values, read before any upgrade. The factors below and the way back are both measured
  // against them.
  float torque = r.car->engineTorque, brake = r.car->brakeTorque, grip = r.car->tyreGrip;
  manager->SetCurrentVehicle(r.holder);
  auto* u = r.holder->GetUpgradeManager();
  // Out of range levels are kept within 0..5.
  u->GetBrakeUpgrade()->brakeLevel = 9;
  u->GetHandlingUpgrade()->handlingLevel = 2;
  manager->UpgradeBrake();
  manager->UpgradeHandling();
  EXPECT_EQ(r.holder->loadout.brakeLevel, 5);
  EXPECT_FLOAT_EQ(r.car->brakeTorque, brake * 1.75f);
  EXPECT_FLOAT_EQ(r.car->tyreGrip, grip * 1.24f);
  // Applying the fresh loadout again gives the car it was built as.
  r.holder->loadout = {};
  // Level 0 must give back the stock figures, so each upgrade has to multiply the stock value.
  // Multiplying the current one would leave the brake at 1.75 times its torque.
  r.holder->ApplyLoadout();
  EXPECT_FLOAT_EQ(r.car->brakeTorque, brake);
  EXPECT_FLOAT_EQ(r.car->tyreGrip, grip);
  EXPECT_FLOAT_EQ(r.car->engineTorque, torque);
}

TEST_F(CustomizationTest, AStrongerBrakeStopsShorter) {
  float distance[2] = {};
  for (int level : {0, 5}) {
    SCOPED_TRACE(level);
    Rig r = Car("Car" + std::to_string(level), {level * 20.f, 0.3f, 0});
    manager->SetCurrentVehicle(r.holder);
    r.holder->GetUpgradeManager()->GetBrakeUpgrade()->brakeLevel = level;
    manager->UpgradeBrake();
    e.RunFor(1.0);
    Drive(r.car);
    e.input().SetAxis("Vertical", 1.f);
    // The limit counts frames: 1200 of them are 20 s at 60 a second. Both cars start braking from
    // the same 50 km/h, which makes their distances comparable.
    ASSERT_TRUE(e.RunUntil([&] { return r.car->speed() >= 50.f; }, 60 * 20));
    e.input().SetAxis("Vertical", 0.f);
    e.input().SetButton("Brake", true);
    // The car is built without any turn, so it drives along +z and the difference in z is the
    // braking distance.
    float z0 = r.car->transform()->position().z;
    ASSERT_TRUE(e.RunUntil([&] { return r.car->speed() < 1.f; }, 60 * 10));
    distance[level ? 1 : 0] = r.car->transform()->position().z - z0;
    // Input is shared by the whole engine, so a brake left pressed would hold the next car.
    e.input().SetButton("Brake", false);
    CarController::ClearActivePlayerVehicle(e);
  }
  // From 13.9 m/s, a stock braking of about 7 m/s^2 needs some 14 m. With 1.75 times the torque it
  // is about 8 m, or 0.57 of that, which leaves room below the 0.7 asked for.
  EXPECT_LT(distance[1], distance[0] * 0.7f);
}

// ---- camber, suspension and the stats ---------------------------------------------------

TEST_F(CustomizationTest, CamberLeansTheWheelsAndASofterSpringLowersTheCar) {
  Rig r = Car();
  e.RunFor(2.0);
  float stiffHeight = r.car->transform()->position().y;
  r.car->SetFrontCambers(8.f);
  r.car->SetRearCambers(-4.f);
  SceneObject* fl = r.car->gameObject()->Find("Wheel_FL");
  SceneObject* fr = r.car->gameObject()->Find("Wheel_FR");
  SceneObject* rl = r.car->gameObject()->Find("Wheel_RL");
  // The rotation the wheels were built with. No frame runs between the camber setters and these
  // checks, so the meshes must turn at once. Angle has no sign, so the rear camber of -4 reads as
  // 4.
  Quaternion rest = Quaternion::Euler(0, 0, 90);
  EXPECT_NEAR(Quaternion::Angle(fl->transform()->localRotation(), rest), 8.f, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(fr->transform()->localRotation(), rest), 8.f, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(rl->transform()->localRotation(), rest), 4.f, 0.1f);
  // The two sides lean opposite ways: their axles tilt up on one side, down
  // on the other.
  float leftTilt = (fl->transform()->localRotation() * Vector3::Up()).y;
  float rightTilt = (fr->transform()->localRotation() * Vector3::Up()).y;
  EXPECT_LT(leftTilt * rightTilt, 0.f);
  EXPECT_NEAR(std::fabs(leftTilt), std::sin(8.f * kDeg2Rad), 1e-3f);

  // Goes through pointers to the two setters, which share one signature, so front and rear get the
  // same soft spring and the car sinks level.
  for (auto set : {&CarController::SetFrontSuspensionsSpring, &CarController::SetRearSuspensionsSpring})
    (r.car->*set)(15000.f);
  e.RunFor(3.0);
  EXPECT_LT(r.car->transform()->position().y, stiffHeight - 0.08f) << "a soft spring sinks under the same car";
  // The body has sunk, yet all four wheels must still find the road.
  EXPECT_EQ(r.car->groundedWheels(), 4);
}

TEST_F(CustomizationTest, StatsAreStoredUnderTheCarsNameAndLoadBack) {
  Rig a = Car("Car_3");
  // All eight values differ from each other, so a value stored under the wrong key, such as front
  // for rear, fails its check.
  a.car->SetFrontCambers(5.f);
  a.car->SetRearCambers(-3.f);
  a.car->SetFrontSuspensionsDistances(0.25f);
  a.car->SetRearSuspensionsDistances(0.35f);
  a.car->SetFrontSuspensionsSpring(65000.f);
  a.car->SetRearSuspensionsSpring(50000.f);
  a.car->SetFrontSuspensionsDamper(3000.f);
  a.car->SetRearSuspensionsDamper(2500.f);
  a.car->SaveStats();
  struct Key {
    const char* suffix;
    float value;
  };
  for (Key k : {Key{"_FrontCamber", 5.f}, Key{"_RearCamber", -3.f}, Key{"_FrontSuspensionsDistance", 0.25f},
                Key{"_RearSuspensionsDistance", 0.35f}, Key{"_FrontSuspensionsSpring", 65000.f},
                Key{"_RearSuspensionsSpring", 50000.f}, Key{"_FrontSuspensionsDamper", 3000.f},
                Key{"_RearSuspensionsDamper", 2500.f}}) {
    SCOPED_TRACE(k.suffix);
    // The default of -99 matches none of the expected values, so a key that was never written
    // cannot pass.
    EXPECT_FLOAT_EQ(e.prefs().GetFloat(std::string("Car_3") + k.suffix, -99.f), k.value);
  }

  // The same car another time (a car of the same name), and one whose
  // stored spring is damaged: that value is left out, the rest load.
  e.prefs().SetFloat("Car_3_RearSuspensionsSpring", NAN);
  Rig b = Car("Car_3", {10, 0.3f, 0});
  // Read before loading, because this is the value that must survive when the stored NaN is
  // refused.
  float ownRearSpring = b.car->rearSuspensionSpring();
  b.car->LoadStats();
  EXPECT_FLOAT_EQ(b.car->frontCamber(), 5.f);
  EXPECT_FLOAT_EQ(b.car->rearCamber(), -3.f);
  EXPECT_FLOAT_EQ(b.car->frontSuspensionDistance(), 0.25f);
  EXPECT_FLOAT_EQ(b.car->frontSuspensionSpring(), 65000.f);
  EXPECT_FLOAT_EQ(b.car->rearSuspensionDamper(), 2500.f);
  EXPECT_FLOAT_EQ(b.car->rearSuspensionSpring(), ownRearSpring);
  EXPECT_TRUE(e.log().Contains("Car_3_RearSuspensionsSpring"));

  // A car never saved keeps its own values.
  Rig c = Car("Car_4", {20, 0.3f, 0});
  c.car->LoadStats();
  EXPECT_FLOAT_EQ(c.car->frontCamber(), 0.f);
  EXPECT_FLOAT_EQ(c.car->frontSuspensionDistance(), c.car->suspensionDistance);
}

// ---- the mode and the canvas ----------------------------------------------------------------

TEST_F(CustomizationTest, CustomizationModePutsTheCarOnTheSpotAndGivesItBack) {
  Rig r = Car();
  e.BeginBuild();
  auto* spot = scene->CreateObject("Spot");
  spot->transform()->SetPositionAndRotation({30, 0.3f, 5}, Quaternion::Euler(0, 90, 0));
  auto* driving = scene->CreateObject("DrivingCanvas");
  auto* canvas = scene->CreateObject("modificationCanvas");
  // The check further down uses GetChild(3), so the canvas needs at least four children.
  for (int i = 0; i < 4; ++i) canvas->CreateChild("Child" + std::to_string(i));
  auto* mode = scene->CreateObject("CustomizationMode")->AddComponent<vc::CustomizationModeController>();
  mode->drivingCanvas = driving;
  mode->modificationCanvas = canvas;
  mode->location = spot->transform();
  e.EndBuild();
  e.RunFor(0.5);
  Drive(r.car);
  // Hidden beforehand, so that finding it active at the end proves that leaving the mode switched
  // it on.
  driving->SetActive(false);

  mode->EnableCustomization(*r.car);
  // Checked before any frame runs, so the car must be moved inside the call itself.
  EXPECT_NEAR((r.car->transform()->position() - Vector3{30, 0.3f, 5}).Magnitude(), 0.f, 1e-3f);
  EXPECT_TRUE(mode->isCustomizing());
  e.input().SetAxis("Vertical", 1.f);
  e.RunFor(1.0);
  EXPECT_LT(r.car->speed(), 1.f) << "the player cannot drive off the spot";

  int disabled = 0;
  mode->onDisabled.AddListener([&] { ++disabled; });
  mode->DisableCustomization();
  // The second call comes while the first is still waiting for its frame; it must not queue
  // another exit or raise onDisabled again.
  mode->DisableCustomization();
  EXPECT_TRUE(canvas->GetChild(3)->activeSelf()) << "the mode ends a frame later";
  e.RunFor(2.0 / 60.0);
  EXPECT_FALSE(canvas->GetChild(3)->activeSelf());
  EXPECT_TRUE(driving->activeSelf());
  EXPECT_EQ(disabled, 1) << "asked twice, left once";
  e.RunFor(2.0);
  // The throttle has been held at 1 since the customizing check, so the car pulls away by itself
  // as soon as control is given back.
  EXPECT_GT(r.car->speed(), 5.f) << "driven again";
}

TEST_F(CustomizationTest, AClassButtonShowsItsClassAlone) {
  e.BeginBuild();
  auto* root = scene->CreateObject("canvasModification");
  auto* mc = root->AddComponent<vc::ModificationCanvas>();
  SceneObject* classes[5];
  Button* buttons[5];
  const char* names[5] = {"colorClass", "wheelClass", "upgradesClass", "spoilersClass", "customizeClass"};
  for (int i = 0; i < 5; ++i) {
    classes[i] = root->CreateChild(names[i]);
    // The buttons are siblings of the class panels and not their children, so hiding a panel
    // leaves its button active for a later click.
    buttons[i] = root->CreateChild(std::string(names[i]) + "Btn")->AddComponent<Button>();
  }
  // From here on, the index ties each button to its panel; the loop below relies on both arrays
  // keeping the same order as names.
  mc->colorClass = classes[0];
  mc->wheelClass = classes[1];
  mc->upgradesClass = classes[2];
  mc->spoilersClass = classes[3];
  mc->customizeClass = classes[4];
  mc->bodyPaintButton = buttons[0];
  mc->rimButton = buttons[1];
  mc->upgradeButton = buttons[2];
  mc->spoilerButton = buttons[3];
  mc->customizeButton = buttons[4];
  e.EndBuild();
  for (int pressed = 0; pressed < 5; ++pressed) {
    SCOPED_TRACE(names[pressed]);
    ASSERT_TRUE(buttons[pressed]->Click());
    // Checks all five panels after every click, so a panel left open by the previous button is
    // caught as well as one that failed to open.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(classes[i]->activeSelf(), i == pressed) << names[i];
  }
}

}  // namespace
