// The city's services: the wash station's machine (bay camera, brush
// gantry, water and sparkle, the attendant and his push button) and its
// panel, the fuel and tow-truck buttons, the tow truck's rig (start point,
// lifting arm and bed, its own camera and map icon, the gas stations it is
// sent to) and each car's tow replica.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/fuel.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/tow_truck.h"
#include "game/city/tutorial.h"
#include "game/city/wash.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Color kButtonGreen{0.2f, 0.65f, 0.3f, 1.f};
constexpr Color kPanelColor{0.07f, 0.09f, 0.14f, 0.85f};
constexpr Color kBrush{0.15f, 0.35f, 0.95f};
constexpr Color kWater{0.55f, 0.8f, 1.f, 0.7f};
constexpr Color kSparkle{1.f, 1.f, 0.75f, 0.9f};
constexpr int kServiceOrder = 22;  // above the panels, under the fades
constexpr const char* kMinimapTexture = "minimap";
// The gantry sweeps the bay from the car's tail to its nose, 2 m above it.
constexpr Vector3 kGantryTarget{-8.24f, 7.129997f, 2.5f};
constexpr Vector3 kGantryFront{0, 2.f, 2.f};
constexpr Vector3 kGantryBack{0, 2.f, -2.f};

engine::Button* ButtonAt(SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

template <class Op>
void OnTap(CityBuild& b, SceneObject* button, Op op) {
  engine::Button* bt = ButtonAt(button);
  if (!bt) {
    b.scene.engine().log().Errorf("service: a button is missing; it does nothing");
    return;
  }
  engine::Ref<GameManager> city(&b.gm);
  bt->onClick.AddListener([city, op] {
    if (GameManager* g = city.get()) op(*g);
  });
}

// An effect spraying along `euler` (the direction its forward is turned to).
engine::ParticleSystem* Spray(SceneObject* parent, std::string name, Vector3 at, Vector3 euler, Color color,
                              float rate, float speed, float size) {
  SceneObject* o = Node(parent, std::move(name), at);
  o->transform()->SetLocalRotation(engine::Quaternion::Euler(euler.x, euler.y, euler.z));
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = true;
  ps->loop = true;
  ps->startColor = color;
  ps->emissionRate = rate;
  ps->startSpeed = speed;
  ps->startSize = size;
  Hide(o);
  return ps;
}

void BuildWashMachine(CityBuild& b) {
  SceneObject* volume = b.scene.Find("World/CarWash/WashStation/WashTrigger");
  if (!volume) volume = b.scene.FindAnywhere("WashTrigger");
  if (!volume) return;
  SceneObject* bayPoint = volume->GetChild(0);
  const Vector3 bay = bayPoint ? bayPoint->transform()->position() : volume->transform()->position();
  SceneObject* wash = volume->transform()->parent()->gameObject();
  auto* shop = volume->AddComponent<::city::CarWashShop>();

  // The camera that films the bay, from outside its open front.
  SceneObject* cam = wash->CreateChild("CarWashCam");
  cam->transform()->SetPosition(bay + Vector3{3.f, 3.4f, 12.5f});
  cam->transform()->SetRotation(engine::Quaternion::Euler(14, 194, 0));
  cam->AddComponent<engine::Camera>()->depth = 4;
  Hide(cam);
  shop->camera = cam;

  // The brush gantry: two spinning side brushes and a roof brush that
  // presses down and lifts, all swept along the car.
  SceneObject* rig = Node(wash, "BrushRig");
  rig->transform()->SetPosition(bay + kGantryFront - kGantryTarget);
  SceneObject* gantry = Node(rig, "allBrushes", kGantryTarget - (kGantryFront - kGantryBack));
  Block(gantry, "Beam", {0, 1.6f, 0}, {5.2f, 0.3f, 0.4f}, Color(0.35f, 0.35f, 0.4f), false);
  for (float x : {-1.5f, 1.5f}) {
    SceneObject* brush = Node(gantry, x < 0 ? "BrushLeft" : "BrushRight", {x, -1.2f, 0});
    auto* mesh = brush->CreateChild("Bristles");
    mesh->transform()->SetLocalScale({0.6f, 1.4f, 0.6f});
    mesh->transform()->SetLocalPosition({0, 1.4f, 0});
    mesh->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, Paint("Brush", kBrush));
    auto* spin = brush->AddComponent<tween::TweenRotation>();
    spin->from = {0, 0, 0};
    spin->to = {0, 360, 0};
    spin->duration = 0.6f;
    spin->SetLoop(17);
    shop->brushes.push_back(brush);
  }
  SceneObject* roof = Node(gantry, "BrushRoof", {0.02f, 1.6f, 3.f});
  SceneObject* roll = roof->CreateChild("Bristles");
  roll->transform()->SetLocalPosition({0, -1.5f, -3.f});
  roll->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
  roll->transform()->SetLocalScale({0.5f, 1.1f, 0.5f});
  roll->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, Paint("Brush", kBrush));
  auto* rollSpin = roll->AddComponent<tween::TweenRotation>();
  rollSpin->from = {0, 0, 90};
  rollSpin->to = {360, 0, 90};
  rollSpin->duration = 0.8f;
  rollSpin->SetLoop(13);
  shop->brushes.push_back(roof);
  shop->allBrushes = gantry;

  // Water from the gantry's jets, and the sparkle of a clean car.
  SceneObject* water = Node(gantry, "waterParticles");
  Spray(water, "JetLeft", {-2.3f, 0.2f, 0}, {10, 90, 0}, kWater, 120, 4.f, 0.12f)->gameObject()->SetActive(true);
  Spray(water, "JetRight", {2.3f, 0.2f, 0}, {10, -90, 0}, kWater, 120, 4.f, 0.12f)->gameObject()->SetActive(true);
  Spray(water, "Foam", {0, 1.3f, 0}, {90, 0, 0}, Color(1, 1, 1, 0.85f), 80, 1.5f, 0.22f)->gameObject()->SetActive(true);
  water->AddComponent<engine::ParticleSystem>();
  Hide(water);
  shop->waterParticles = water;
  engine::ParticleSystem* sparkle =
      Spray(wash, "sparkleParticle", {}, {-90, 0, 0}, kSparkle, 40, 1.5f, 0.1f);
  sparkle->gameObject()->transform()->SetPosition(bay + Vector3{0, 1.8f, 0});
  sparkle->spreadAngle = 120.f;
  sparkle->gravityModifier = 0.1f;
  shop->sparkleParticle = sparkle->gameObject();

  // The attendant at the machine beside the bay, and its push button.
  SceneObject* machine = Node(wash, "WashMachine");
  machine->transform()->SetPosition(bay + Vector3{-4.6f, 0, -6.5f});
  Block(machine, "Cabinet", {}, {0.9f, 1.5f, 0.6f}, Color(0.85f, 0.85f, 0.9f));
  // The button's moves are small local steps on a mount scaled up to the
  // machine's face.
  SceneObject* mount = Node(machine, "ButtonMount", {0, 1.2f, -0.33f});
  mount->transform()->SetLocalScale({100, 100, 100});
  SceneObject* button = mount->CreateChild("button");
  button->transform()->SetLocalPosition({-0.00002798932f, -0.003127662f, 0.01668245f});
  button->transform()->SetLocalScale({0.003f, 0.001f, 0.001f});
  button->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, Paint("WashButton", Color(0.9f, 0.1f, 0.1f)));
  shop->button = button;
  SceneObject* guy = Figure(wash, "carWasherCharacter", {}, Color(0.2f, 0.6f, 0.9f));
  guy->transform()->SetPosition(bay + Vector3{-4.6f, 0, -7.6f});
  auto* anim = guy->AddComponent<engine::Animator>();
  anim->SetBool("IsIdle", true);
  shop->carWasherCharacter = guy;

  // The fade in front of the bay plays in and out.
  if (SceneObject* fade = b.gm.fadePanel.get(); fade && !tween::Of(fade)) {
    auto* alpha = fade->AddComponent<tween::TweenAlpha>();
    alpha->from = 0.f;
    alpha->to = 1.f;
    alpha->duration = 0.9f;
  }
}

void BuildWashPanel(CityBuild& b) {
  GameManager& gm = b.gm;
  SceneObject* c = Canvas(b.scene, "ServiceCanvas", kServiceOrder);
  engine::Image* panel = Panel(c, "carWashPanel", {0, -380}, {900, 220}, kPanelColor);
  SceneObject* p = panel->gameObject();
  Label(p, "Title", "CAR WASH", {0, 60}, {860, 60}, 40);
  engine::Button* wash = Button(p, "washButton", "WASH", {0, -40}, {320, 100}, kButtonGreen, 34);  // 0: label
  Label(wash->gameObject(), "Price", "$1000", {0, -70}, {300, 40}, 26);                             // 1
  Hand(wash->gameObject(), "Hand", {150, -60});                                                     // 2
  Hide(p);
  gm.wash().carWashPanel = p;
  gm.wash().washButton = wash->gameObject();

  // The wash's OK on the insufficient-cash panel, where its close button
  // stands; shown only while the wash refused a car.
  if (SceneObject* cash = gm.car_InsufficiantCash.get()) {
    engine::Button* ok = Button(cash, "carWashPanel_InsufficiantCash_OkBtn", "OK", {200, -140}, {240, 90}, kButtonGreen);
    Hide(ok->gameObject());
    gm.wash().carWashPanel_InsufficiantCash_OkBtn = ok->gameObject();
    if (!cash->GetComponent<tween::Tween>()) {
      auto* pop = cash->AddComponent<tween::TweenScale>();
      pop->from = {0.8f, 0.8f, 1};
      pop->to = {1, 1, 1};
      pop->duration = 0.25f;
      pop->playOnEnable = true;
    }
  }
}

void BindServiceButtons(CityBuild& b) {
  GameManager& gm = b.gm;
  SceneObject* refill = gm.fuel().refillPetrolPanel.get();
  SceneObject* tow = gm.fuel().callTowTruckPanel.get();
  OnTap(b, refill ? refill->Find("CoinsPurchaseRefillBtn") : nullptr,
        [](GameManager& g) { g.fuel().CoinsPurchaseRefillBtn(); });
  OnTap(b, refill ? refill->Find("WatchAdForRefillBtn") : nullptr,
        [](GameManager& g) { g.fuel().WatchAdForRefillBtn(); });
  OnTap(b, gm.fuel().callTowTruckBtn.get(), [](GameManager& g) { g.fuel().CallTowTrucnButton(); });
  OnTap(b, tow ? tow->Find("CoinsPurchaseTowTruckBtn") : nullptr,
        [](GameManager& g) { g.fuel().CoinsPurchaseTowTruckBtn(); });
  OnTap(b, tow ? tow->Find("WatchAdForTowTruckBtn") : nullptr,
        [](GameManager& g) { g.fuel().WatchAdForTowTruckBtn(); });
  OnTap(b, gm.tut_instructionBG ? gm.tut_instructionBG->Find("Tut_InstructionOkBtn") : nullptr,
        [](GameManager& g) { g.tutorial().Tut_InstructionOkBtn(); });
}

void BuildTowRig(CityBuild& b) {
  GameManager& gm = b.gm;
  SceneObject* truck = gm.towTruck.get();
  if (!truck) return;
  auto* tow = truck->AddComponent<::city::TowTruck>();
  // The truck is the city's, always fuelled: only the towed car's tank counts.
  if (auto* engine = truck->GetComponent<vehicle::CarController>()) engine->useFuelConsumption = false;
  SceneObject* start = RootPoint(b.scene, "towTruckStartPoint", b.data.towTruckStart);
  tow->StartPoints.push_back(start->transform());

  // The arm at the back and the bed the car rides on.
  SceneObject* lifter = Block(truck, "lifter", {0, 0.9f, -3.4f}, {0.3f, 0.3f, 1.4f}, Color(0.2f, 0.2f, 0.2f), false);
  auto* arm = lifter->AddComponent<tween::TweenRotation>();
  arm->from = {0, 0, 0};
  arm->to = {-25, 0, 0};
  arm->duration = 1.5f;
  arm->SetPingPong(2);
  tow->lifter = lifter;
  SceneObject* holder = Node(truck, "hodler", {0, 1.0f, -1.1f});
  auto* lift = holder->AddComponent<tween::TweenPosition>();
  lift->from = {0, 0.2f, -3.f};
  lift->to = {0, 1.0f, -1.1f};
  lift->duration = 2.5f;
  lift->ease = tween::Ease::InOutQuad;
  tow->hodler = holder;

  SceneObject* cam = Node(truck, "TowTruckCam", {7, 4, -9}, -35);
  cam->transform()->SetLocalRotation(engine::Quaternion::Euler(15, -35, 0));
  cam->AddComponent<engine::Camera>()->depth = 4;
  Hide(cam);
  tow->cam = cam;

  // Its map icon and the map camera that follows it while the player drives it.
  auto* item = truck->AddComponent<minimap::MinimapItem>();
  item->color = Color(0.95f, 0.75f, 0.1f);
  item->iconName = "map/towTruck";
  item->rotateWithObject = true;
  item->SetEnabled(false);
  SceneObject* mapCam = truck->CreateChild("MinimapCam");
  auto* camera = mapCam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->targetTexture = kMinimapTexture;
  mapCam->AddComponent<minimap::MinimapCamera>()->target = truck->transform();

  // The gas stations it may be sent to, with their map icons.
  SceneObject* stations = b.world ? b.world->Find("GasStations") : nullptr;
  for (int i = 0; stations && i < stations->childCount(); ++i) {
    SceneObject* s = stations->GetChild(i);
    tow->gasStationPoints.push_back(s->transform());
    SceneObject* icon = b.scene.FindAnywhere("MapIcon_" + s->name());
    tow->gasStationItems.push_back(icon ? icon->GetComponent<minimap::MinimapItem>() : nullptr);
  }
  // The refuelling lesson goes to the second station.
  if (tow->gasStationPoints.size() > 1) gm.fuel().gasStationDestination = tow->gasStationPoints[1];
}

// Each car's tow replica: a second model of the car with the volume the
// truck drives into; its fourth child is where the truck stands to lift it.
void BuildTowReplicas(CityBuild& b) {
  for (auto& ref : b.gm.allCars) {
    SceneObject* car = ref.get();
    CarCustomizationProcess* record = GameManager::RecordOf(car);
    if (!record) continue;
    Color color(0.6f, 0.6f, 0.6f);
    if (SceneObject* body = car->Find("Body"))
      if (auto* mesh = body->GetComponent<engine::MeshRenderer>(); mesh && mesh->material) color = mesh->material->color;
    SceneObject* replica = Node(car, "towedCar");
    Block(replica, "Shell", {0, 0.3f, 0}, {1.9f, 0.7f, 4.4f}, color, false);                       // 0
    Block(replica, "Cabin", {0, 1.0f, -0.2f}, {1.7f, 0.55f, 2.2f}, Color(0.15f, 0.2f, 0.28f), false);  // 1
    Trigger(replica, "TowedTrigger", "Towed", {3.f, 2.f, 6.f}, {0, 1, 0});                            // 2
    Node(replica, "liftPose", {0, 0, 5.6f}, 0);                                                       // 3
    auto* icon = replica->AddComponent<minimap::MinimapItem>();
    icon->color = color;
    icon->iconName = "map/car";
    Hide(replica);
    record->towedCar = replica;
  }
}

}  // namespace

void BuildService(CityBuild& b) {
  BuildWashMachine(b);
  BuildWashPanel(b);
  BindServiceButtons(b);
  BuildTowRig(b);
  BuildTowReplicas(b);
}

}  // namespace scenes::city
