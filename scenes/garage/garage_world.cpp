// The showroom hall, its cars, the cameras and the customization spot.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/garage/customization_trigger.h"
#include "game/garage/garage_manager.h"
#include "platform/vehicle/showroom_camera.h"
#include "platform/vehicle_customization/customization_manager.h"
#include "platform/vehicle_customization/customization_mode_controller.h"
#include "scenes/city/city_build.h"
#include "scenes/garage/garage_build.h"
#include "scenes/prefabs/car_model.h"

namespace scenes::garage {

using namespace city::build;
using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {
constexpr float kWall = 0.4f;
const Color kSpotColor{1.f, 0.75f, 0.1f};
const Color kStripe{0.95f, 0.95f, 0.95f};
}  // namespace

// The hall is laid out around the origin, with side walls at plus and minus half the width and
// front and back walls at plus and minus half the depth. A hall 20 wide and 30 deep has its walls
// at x = -10 and 10 and at z = -15 and 15, so the car start and the spot must lie within those
// bounds.
void BuildShowroom(GarageBuild& b) {
  SceneObject* hall = b.scene.CreateObject("Showroom");
  b.hall = hall;
  const float w = b.data.hallSize.x, h = b.data.hallSize.y, d = b.data.hallSize.z;
  Block(hall, "Floor", {0, -0.2f, 0}, {w, 0.2f, d}, b.data.floorColor);
  Block(hall, "BackWall", {0, 0, d * 0.5f}, {w, h, kWall}, b.data.wallColor);
  Block(hall, "FrontWall", {0, 0, -d * 0.5f}, {w, h, kWall}, b.data.wallColor);
  Block(hall, "LeftWall", {-w * 0.5f, 0, 0}, {kWall, h, d}, b.data.wallColor);
  Block(hall, "RightWall", {w * 0.5f, 0, 0}, {kWall, h, d}, b.data.wallColor);
  // A lane of stripes from the door to the spot.
  const Vector3 from = b.data.carStart.pos, to = b.data.spot.pos;
  // The way is cut into six parts and i runs from 1 to 5, so neither end gets a stripe. With the
  // start at z = 0 and the spot at z = 12 the stripes lie at 2, 4, 6, 8 and 10.
  for (int i = 1; i < 6; ++i) {
    const Vector3 at = from + (to - from) * (static_cast<float>(i) / 6.f);
    Flat(hall, "LaneStripe", {at.x, at.z}, {0.4f, 1.4f}, kStripe, 0.02f);
  }
  SceneObject* sun = b.scene.CreateObject("directionalLight");
  sun->transform()->SetRotation(engine::Quaternion::Euler(55, -35, 0));
  auto* light = sun->AddComponent<engine::Light>(engine::LightType::Directional);
  light->shadows = engine::LightShadows::Soft;
  light->intensity = 1.1f;
}

// Builds one model per entry of the city's car list, all at the same start pose and all hidden, so
// they can share that place until the garage shows one. The order of b.gm.allCars is the order of
// the list, while car_Index comes from the entry itself: reordering the list changes the first and
// not the second.
void BuildShowroomCars(GarageBuild& b) {
  SceneObject* cars = b.scene.CreateObject("allCars");
  for (const city::CarData& c : b.city.cars) {
    // The holder puts the car's loadout on once the garage enables it (not
    // while the customization lesson re-skins the car).
    const prefabs::CarModel model = prefabs::BuildCarModel(cars, c, /*applyLoadout=*/false);
    SceneObject* car = model.car;
    car->transform()->SetPositionAndRotation(b.data.carStart.pos, b.data.carStart.rotation());
    auto* world = car->AddComponent<Car_Col_Detection>();
    world->mudValue = c.mudCutoff;
    world->dustValue = c.dustCutoff;
    auto* record = car->AddComponent<CarCustomizationProcess>();
    record->car_Index = c.index;
    record->carPrice = c.carPrice;
    record->minimunOffer = c.minimunOffer;
    record->isNonSpoiler = c.isNonSpoiler;
    record->steeringWheel = model.steeringWheel;
    // Both point fields take this one seat transform. It is a child of the car, so the driver's
    // place follows the car wherever it is moved.
    SceneObject* seat = Node(car, "playerOnCar_CS_Point", {-0.4f, 0.55f, -0.05f});
    record->playerInCarPoint = seat->transform();
    record->playerOnCar_CS_Point = seat->transform();
    record->carExitPoint = Node(car, "carExitPoint", {-2.2f, 0, 0.2f}, -90)->transform();
    Hide(car);
    b.gm.allCars.push_back(car);
  }
  // The seated driver, parented to the car the garage shows.
  SceneObject* driver = b.scene.CreateObject("playerInCar");
  // The capsule hangs on a child, so its offset and scale stay as set when the driver object
  // itself is moved or parented to another car.
  SceneObject* figure = driver->CreateChild("Body");
  figure->transform()->SetLocalPosition({0, 0.6f, 0});
  figure->transform()->SetLocalScale({0.55f, 0.6f, 0.55f});
  figure->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, Paint("Driver", Color(0.9f, 0.55f, 0.2f)));
  Hide(driver);
  b.gm.playerInCar = driver;
  // The lesson's look of the car, and its look once the lesson's paint is
  // bought.
  b.gm.tut_CarMaterial = Paint("tut_CarMaterial", Color(0.55f, 0.55f, 0.58f));
  b.gm.purchasedCarMaterial = Paint("purchasedCarMaterial", Color(0.75f, 0.f, 0.f));
}

void BuildGarageCameras(GarageBuild& b) {
  SceneObject* cam = b.scene.CreateObject("showroomCamera");
  cam->AddComponent<engine::Camera>();
  auto* orbit = cam->AddComponent<vehicle::ShowroomCamera>();
  orbit->distance = b.data.cameraDistance;
  orbit->orbitX = b.data.cameraOrbitX;
  orbit->orbitY = b.data.cameraOrbitY;
  b.gm.showroomCameraScript = orbit;

  SceneObject* cut = RootPoint(b.scene, "cutSceneCam", b.data.cutSceneCam);
  // This second camera is hidden from the start, so the showroom camera is the one in use until
  // the cut scene needs it.
  cut->AddComponent<engine::Camera>();
  Hide(cut);
  b.gm.cutSceneCam = cut;
}

// The CustomizationTrigger sits on the spot object and the volume on its child, so the marker can
// be hidden while the component and its two targets stay active.
void BuildCustomizationSpot(GarageBuild& b) {
  SceneObject* spot = RootPoint(b.scene, "CustomizationTrigger", b.data.spot);
  auto* trigger = spot->AddComponent<CustomizationTrigger>();
  // The marker is the volume: hidden, it hears no car.
  SceneObject* marker = Trigger(spot, "trigger", "Untagged", b.data.spotSize);
  Flat(marker, "SpotMark", {0, 0}, {b.data.spotSize.x, b.data.spotSize.z}, kSpotColor, 0.03f);
  // A floor-coloured patch 0.6 smaller each way turns the mark into a frame 0.3 wide: a 5 by 8
  // spot gets a 4.4 by 7.4 patch. The spot therefore has to be larger than 0.6 in both directions.
  Flat(marker, "SpotInner", {0, 0}, {b.data.spotSize.x - 0.6f, b.data.spotSize.z - 0.6f}, b.data.floorColor, 0.035f);
  marker->AddComponent<CustomizationSpotVolume>()->spot = trigger;
  trigger->trigger = marker;
  trigger->camTarget = Node(spot, "camTarget", {0, b.data.camTargetHeight, 0})->transform();
  trigger->locationTarget = Node(spot, "locationTarget")->transform();

  // The toolkit's manager and mode controller live beside the spot.
  SceneObject* kit = b.scene.CreateObject("CustomizationManager");
  b.gm.carCustomizationManagerScript = kit->AddComponent<vehicle_customization::CustomizationManager>();
  b.gm.customizationDemoScript = kit->AddComponent<vehicle_customization::CustomizationModeController>();
}

}  // namespace scenes::garage
