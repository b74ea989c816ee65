// The people and vehicles of the city: the player on foot, the cameras, the
// seated driver figure, the tow truck and every car on offer.
#include "engine/core/engine.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/cars/car_col_detection.h"
#include "game/cars/car_customization_process.h"
#include "game/cars/fp_col_detection.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/city/car_entry.h"
#include "platform/character/character_input.h"
#include "platform/character/third_person_camera.h"
#include "platform/character/third_person_character.h"
#include "platform/ik/hand_rig.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/city/city_build.h"
#include "scenes/prefabs/car_model.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Used for the tow truck's controller; the cars get their controllers from BuildCarModel.
constexpr float kWheelMountHeight = 0.6f;
// An overlay drawn with its cut-off at or above this is treated as clean.
constexpr float kVisibleDirt = 0.9f;
// The minimap's render target, which the map panel shows.
constexpr const char* kMinimapTexture = "minimap";

// Hangs a map camera under the holder and returns it, so the caller can hand it to the minimap.
// The target may be null at this point. The on-foot and driving cameras both draw to the one named
// texture.
minimap::MinimapCamera* MapCamera(SceneObject* holder, engine::Transform* target) {
  SceneObject* cam = holder->CreateChild("MinimapCam");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->targetTexture = kMinimapTexture;
  auto* map = cam->AddComponent<minimap::MinimapCamera>();
  map->target = target;
  return map;
}

// A dirt overlay: a shell a little larger than the body, drawn with an alpha
// cut-off.
SceneObject* DirtLayer(SceneObject* car, std::string name, Color color, float cutoff,
                       std::shared_ptr<engine::Material>& materialOut) {
  SceneObject* o = car->CreateChild(std::move(name));
  // Centred at 0.95 and 1.0 high, the shell covers y 0.45 to 1.45 in the car's space.
  o->transform()->SetLocalPosition({0, 0.95f, 0});
  o->transform()->SetLocalScale({1.96f, 1.0f, 4.46f});
  // The name is read back from the object because the argument was moved into CreateChild above.
  materialOut = Paint(o->name(), color);
  materialOut->transparent = true;
  materialOut->SetFloat(engine::Material::kCutoff, cutoff);
  o->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, materialOut);
  // A cut-off of 0.5 shows the layer from the start, while 0.9 or more starts it hidden.
  o->SetActive(cutoff < kVisibleDirt);
  return o;
}

// Builds one car from its data: the model first, then the components and child objects that refer
// to parts of it, and last its entry in allCars. What hangs under the car moves with it; the deal
// points go under pointsRoot instead.
void BuildCar(CityBuild& b, SceneObject* parent, SceneObject* pointsRoot, const CarData& c) {
  // The same model the garage shows; its stored customization is put on it
  // as the city starts.
  const prefabs::CarModel model = prefabs::BuildCarModel(parent, c, /*applyLoadout=*/true);
  SceneObject* car = model.car;
  // The same pose is recorded below as beforeBuyPoint, so the car starts where that deal stage has
  // it.
  car->transform()->SetPositionAndRotation(c.beforeBuyPoint.pos, c.beforeBuyPoint.rotation());
  const auto& wheels = model.wheels;

  auto* world = car->AddComponent<Car_Col_Detection>();
  world->cam_Distance = c.cam_Distance;
  world->cam_Height = c.cam_Height;
  world->isCar_OnRoad = c.isCar_OnRoad;
  world->isCar_OnMud = c.isCar_OnMud;
  // The material comes back through the last argument, so the component holds both the shell and
  // the material whose cut-off decides what is drawn.
  world->mudBody = DirtLayer(car, "mudBody", Color(0.35f, 0.25f, 0.12f, 0.9f), c.mudCutoff, world->mudMaterial);
  world->dustBody = DirtLayer(car, "dustBody", Color(0.75f, 0.68f, 0.55f, 0.8f), c.dustCutoff, world->dustMaterial);
  // Starts equal to the cut-off given to the material, so the component's value and the drawn
  // layer agree.
  world->mudValue = c.mudCutoff;
  world->dustValue = c.dustCutoff;
  // The first tutorial car comes with muddy wheels.
  if (c.index == 9) {
    // Each shell is a child of its wheel, so it follows the wheel and its scale is relative to it.
    // The shells start hidden and are handed to the tutorial's list.
    for (SceneObject* w : wheels) {
      SceneObject* mud = w->CreateChild("DirtyWheel");
      mud->transform()->SetLocalScale({1.1f, 1.2f, 1.1f});
      mud->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, Paint("DirtyWheel", Color(0.35f, 0.25f, 0.12f)));
      Hide(mud);
      b.gm.tutorial().tut_CarDirtyWheels.push_back(mud);
    }
  }

  engine::Transform* steeringWheel = model.steeringWheel;
  // The controller is fetched, not added: BuildCarModel must already have put one on the car,
  // since the engine sound is attached to it below.
  auto* controller = car->GetComponent<vehicle::CarController>();

  auto* record = car->AddComponent<CarCustomizationProcess>();
  record->car_Index = c.index;
  record->carPrice = c.carPrice;
  record->minimunOffer = c.minimunOffer;
  record->buyer_CarPrice = c.buyer_CarPrice;
  record->isNonSpoiler = c.isNonSpoiler;
  record->steeringWheel = steeringWheel;
  record->playerInCarPoint = Node(car, "playerInCarPoint", {-0.4f, 0.55f, -0.05f})->transform();
  // Both fields share one transform, so moving it changes both.
  record->playerOnCar_CS_Point = record->playerInCarPoint;
  // On the same side as the seat at x -0.4, and opposite the seller at x 2.2.
  record->carExitPoint = Node(car, "carExitPoint", {-2.2f, 0, 0.2f}, -90)->transform();
  // Right and left are mirror images, so a change on one side needs the opposite sign on the
  // other.
  record->rightHandPos_x = 0.18f;
  record->leftHandPos_x = -0.18f;
  record->rightHandRot_z = -20.f;
  record->leftHandRot_z = 20.f;
  record->mirror = Node(car, "Mirror", {0, 1.6f, 0.7f});
  SceneObject* probe = Node(car, "ReflectionProbe");
  Hide(probe);
  record->reflectionProb = probe;

  // Where the car stands at each stage of a deal.
  SceneObject* points = pointsRoot->CreateChild(c.name);
  // These hang under the shared points root and not under the car, so they stay in place when the
  // car moves.
  record->beforeBuyPoint = Point(points, "beforeBuyPoint", c.beforeBuyPoint)->transform();
  record->afterBuyGaragePoint = Point(points, "afterBuyGaragePoint", c.afterBuyGaragePoint)->transform();
  record->tut_AfterBuyGaragePoint = Point(points, "tut_AfterBuyGaragePoint", c.tut_AfterBuyGaragePoint)->transform();

  // The seller by the car, and the volume that lets the player talk to
  // him; its third child is where the camera looks from.
  record->seller = Figure(car, "seller", {2.2f, 0, 0.5f}, Color(0.35f, 0.3f, 0.7f));
  // Only the box is offset; the trigger object itself stays at the car's origin. The nodes below
  // can therefore use the car's own offsets, and SellerSpot lands exactly on the seller at 2.2, 0,
  // 0.5.
  SceneObject* sellerTrigger = Trigger(car, "SellerTrigger", "Seller", {3.f, 2.f, 3.f}, {2.6f, 1.f, 0.5f});
  // Creation order matters: a node added before CamTarget would push it out of third place.
  Node(sellerTrigger, "SellerSpot", {2.2f, 0, 0.5f});
  Node(sellerTrigger, "ChatPoint", {3.4f, 0, 0.5f});
  Node(sellerTrigger, "CamTarget", {5.5f, 2.2f, -3.f}, -60);
  SceneObject* tag = Block(car, "priceTag", {0, 2.0f, 0}, {1.2f, 0.5f, 0.05f}, Color(1.f, 0.9f, 0.2f), false);
  // Large enough to read across the yard.
  tag->CreateChild("PriceText")->AddComponent<engine::Text>("$" + std::to_string(c.carPrice))->fontSize = 24;
  record->priceTag = tag;
  // Stands in the same place as the price tag and is slightly wider, so showing both would make
  // them overlap.
  SceneObject* sign = Block(car, "forSale", {0, 2.0f, 0}, {1.4f, 0.5f, 0.05f}, Color(0.9f, 0.1f, 0.1f), false);
  Hide(sign);
  record->forSale = sign;

  // What the player on foot walks into to use the car.
  Trigger(car, "CarTrigger", "Car", {4.5f, 2.f, 6.5f});

  SceneObject* audio = car->CreateChild("All Audio Sources");
  auto* engineSound = audio->AddComponent<engine::AudioSource>();
  engineSound->clip = "sfx/car_engine";
  engineSound->loop = true;
  controller->engineSound = engineSound;
  Hide(audio);

  // (its tow replica, towedCar, is the tow truck's: city_service.cpp)

  auto* item = car->AddComponent<minimap::MinimapItem>();
  item->color = c.color;
  item->iconName = "map/car";
  item->rotateWithObject = true;
  // Starts disabled, unlike the player's map item, which is left as created.
  item->SetEnabled(false);

  // Cars are appended in the order of the city data, so a car's place in allCars comes from that
  // order and not from c.index.
  b.gm.allCars.push_back(car);
}

}  // namespace

// Runs before BuildCameras, which takes the player and his input and character components from
// here.
void BuildPlayer(CityBuild& b) {
  SceneObject* player = RootPoint(b.scene, "player", b.data.ofc_SpawnPoint);
  player->SetTag("Player");
  // Held kinematic while the city places the player; released once placed.
  auto* body = player->AddComponent<engine::Rigidbody>();
  body->SetMass(70.f);
  body->SetKinematic(true);
  // Without this, contacts could tip the capsule over once the body is released.
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
  // A capsule 1.8 high centred at 0.9 puts the player's origin at his feet.
  player->AddComponent<engine::CapsuleCollider>(0.35f, 1.8f, 1, Vector3{0, 0.9f, 0});
  player->AddComponent<character::CharacterInput>();
  player->AddComponent<character::ThirdPersonCharacter>();
  // What the player walks into shows the matching on-foot buttons.
  player->AddComponent<FP_Col_Detection>();
  SceneObject* figure = player->CreateChild("Body");
  figure->transform()->SetLocalPosition({0, 0.9f, 0});
  // The capsule mesh is taken as two units tall, as in Figure, so a y scale of 0.9 draws 1.8, the
  // collider's height.
  figure->transform()->SetLocalScale({0.7f, 0.9f, 0.7f});
  figure->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, Paint("Player", Color(0.9f, 0.55f, 0.2f)));
  // The player's front trigger: what he walks into with it counts as at hand.
  SceneObject* front = Trigger(player, "playerTrigger", "Player", {1, 1, 1}, {0, 0, 0});
  // The box is a unit cube sized through the transform: it reaches from z 0.1 to 1.5 ahead of the
  // player and from y 0.05 to 1.95.
  front->transform()->SetLocalPosition({0, 1.f, 0.8f});
  front->transform()->SetLocalScale({0.6f, 1.9f, 1.4f});
  b.gm.playerTrigger = front->transform();
  auto* icon = player->AddComponent<minimap::MinimapItem>();
  icon->color = Color(0.2f, 0.9f, 0.3f);
  icon->iconName = "map/player";
  b.gm.player = player;
}

// Makes the on-foot camera and the hidden driving camera. The minimap is looked up by name, and
// when no such object is in the scene the hand-over is skipped.
void BuildCameras(CityBuild& b) {
  SceneObject* player = b.gm.player.get();
  SceneObject* cam = b.scene.CreateObject("playerCam");
  // The offset is along the world axes and is not turned with the spawn pose.
  cam->transform()->SetPosition(player->transform()->position() + Vector3{0, 2.2f, -4.f});
  cam->AddComponent<engine::Camera>();
  auto* orbit = cam->AddComponent<character::ThirdPersonCamera>();
  orbit->target = player->transform();
  orbit->input = player->GetComponent<character::CharacterInput>();
  minimap::MinimapCamera* onFoot = MapCamera(cam, player->transform());
  // The minimap starts over the player on foot.
  if (SceneObject* m = b.scene.Find("Minimap"))
    if (auto* map = m->GetComponent<minimap::Minimap>()) map->SetMapCamera(onFoot);
  // The links run both ways: the camera targets the player and the character holds the camera, so
  // both must exist by now.
  player->GetComponent<character::ThirdPersonCharacter>()->cameraTransform = cam->transform();
  b.gm.playerCam = cam;

  SceneObject* drive = b.scene.CreateObject("carCam");
  drive->AddComponent<engine::Camera>();
  drive->AddComponent<vehicle::CarCamera>();
  // No car is being driven yet, so the target is null and has to be set before this camera can
  // follow one.
  MapCamera(drive, nullptr);
  Hide(drive);
  b.gm.carCam = drive;
}

// Makes one seated figure for the whole city. The car entry holds the figure, while each car's
// record holds its own seat point and hand offsets.
void BuildDriver(CityBuild& b) {
  SceneObject* driver = b.scene.CreateObject("playerInCar");
  SceneObject* figure = driver->CreateChild("Body");
  figure->transform()->SetLocalPosition({0, 0.6f, 0});
  figure->transform()->SetLocalScale({0.55f, 0.6f, 0.55f});
  figure->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, Paint("Driver", Color(0.9f, 0.55f, 0.2f)));
  SceneObject* rightBone = Node(driver, "RightHandBone", {0.25f, 0.9f, 0.3f});
  SceneObject* leftBone = Node(driver, "LeftHandBone", {-0.25f, 0.9f, 0.3f});
  SceneObject* rightTarget = Node(driver, "playerInCar_RightHand", {0.25f, 0.9f, 0.4f});
  SceneObject* leftTarget = Node(driver, "playerInCar_LeftHand", {-0.25f, 0.9f, 0.4f});
  auto* rig = driver->AddComponent<ik::HandRig>();
  rig->rightHand = rightBone->transform();
  rig->leftHand = leftBone->transform();
  rig->rightHandTarget = rightTarget->transform();
  rig->leftHandTarget = leftTarget->transform();
  // The rig is switched off separately from hiding the figure, so bringing the driver into use
  // means turning on both.
  rig->SetEnabled(false);
  Hide(driver);
  b.gm.carEntry().playerInCar = driver;
  // The car entry gets the targets and not the bones, so it steers the hands through the rig.
  b.gm.carEntry().playerInCar_RightHand = rightTarget->transform();
  b.gm.carEntry().playerInCar_LeftHand = leftTarget->transform();

  // A root object of its own, so it belongs to no car as built.
  SceneObject* spoilers = b.scene.CreateObject("spoilers");
  Block(spoilers, "Spoiler", {0, 1.7f, -2.1f}, {1.8f, 0.1f, 0.4f}, Color(0.1f, 0.1f, 0.1f), false);
  Hide(spoilers);
  b.gm.carEntry().spoilers = spoilers;
}

void BuildTowTruck(CityBuild& b) {
  SceneObject* truck = RootPoint(b.scene, "towTruck", b.data.towTruckStart);
  auto* body = truck->AddComponent<engine::Rigidbody>();
  body->SetMass(3000.f);
  // Kinematic, so gravity and forces do not move the truck.
  body->SetKinematic(true);
  // The cab and bed are drawn without colliders, so this box stands for both. It covers y 0.5 to
  // 1.7, starting level with their base, while the cab rises to 2.5.
  truck->AddComponent<engine::BoxCollider>(Vector3{2.3f, 1.2f, 6.5f}, Vector3{0, 1.1f, 0});
  Block(truck, "Cab", {0, 0.5f, 2.1f}, {2.3f, 2.0f, 2.0f}, Color(0.95f, 0.75f, 0.1f), false);
  Block(truck, "Bed", {0, 0.5f, -1.1f}, {2.3f, 0.5f, 4.2f}, Color(0.3f, 0.3f, 0.32f), false);
  auto* controller = truck->AddComponent<vehicle::CarController>();
  controller->engineTorque = 2500.f;
  controller->maxspeed = 120.f;
  controller->wheelMountHeight = kWheelMountHeight;
  controller->SetEnabled(false);
  Hide(truck);
  b.gm.towTruck = truck;
}

// The two roots keep the movable cars apart from their fixed points; with no cars in the data both
// are still made, empty.
void BuildCars(CityBuild& b) {
  SceneObject* cars = b.scene.CreateObject("allCars");
  SceneObject* points = b.scene.CreateObject("CarPoints");
  for (const CarData& c : b.data.cars) BuildCar(b, cars, points, c);
}

}  // namespace scenes::city
