// The buyer figures of every car: each car gets the whole cast of the city
// data, standing by hidden at their waiting points, with their walk-in paths
// and ways back laid out in the car's own frame (a listed car stands still
// in its slot, so the paths go where the car goes).
//
// A figure is the volume the player's on-foot trigger meets: its root holds
// the trigger (tagged "Buyer" once he has arrived), its child 2 is where the
// deal camera goes, and it sits under the car root so the trigger finds the
// car's record. Its own kinematic body keeps its comings and goings across
// neighbouring slots and cars from reaching the car's own callbacks.
#include <string>

#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/buyer_ai.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "scenes/city/city_build.h"

namespace scenes::city {

using namespace build;
using engine::SceneObject;
using engine::Vector3;

namespace {

// How far around a figure the player can talk to him.
const Vector3 kTalkVolumeSize{3.f, 2.f, 3.f};
const Vector3 kTalkVolumeCenter{0.f, 1.f, 0.f};
// Where the player stands to talk, in front of the figure.
const Vector3 kChatPoint{0.f, 0.f, 1.2f};

// A point in the car's frame.
engine::Transform* CarPoint(SceneObject* parent, std::string name, const Pose& pose) {
  return Node(parent, std::move(name), pose.pos, pose.yaw)->transform();
}

void BuildFigure(const BuyersData& cast, const BuyerFigureData& f, size_t i, SceneObject* paths, SceneObject* figures,
                 CarCustomizationProcess& record) {
  const std::string name = "Buyer_" + std::to_string(i);
  SceneObject* path = paths->CreateChild(name);
  engine::Transform* wait = CarPoint(path, "buyerOnPoint", f.buyerOnPoint);

  SceneObject* figure = Figure(figures, name, f.buyerOnPoint.pos, f.color);  // child 0: the body
  figure->transform()->SetLocalRotation(f.buyerOnPoint.rotation());
  figure->SetTag("Untagged");
  Node(figure, "ChatPoint", kChatPoint);                      // child 1
  Node(figure, "CamTarget", cast.camTarget.pos, cast.camTarget.yaw);  // child 2: the deal camera's target

  auto* body = figure->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  figure->AddComponent<engine::BoxCollider>(kTalkVolumeSize, kTalkVolumeCenter, /*trigger=*/true);
  auto* anim = figure->AddComponent<engine::Animator>();
  anim->controller = "Buyer";

  auto* ai = figure->AddComponent<Buyer_AI>();
  ai->buyerOnPoint = wait;
  for (size_t j = 0; j < f.waypoints.size(); ++j)
    ai->waypoints.push_back(CarPoint(path, "Waypoint_" + std::to_string(j), f.waypoints[j]));
  for (size_t j = 0; j < f.backward_Waypoints.size(); ++j)
    ai->backward_Waypoints.push_back(CarPoint(path, "BackwardWaypoint_" + std::to_string(j), f.backward_Waypoints[j]));
  ai->anim = anim;
  ai->speed = cast.speed;

  Hide(figure);
  record.buyer.push_back(figure);
}

}  // namespace

void BuildBuyers(CityBuild& b) {
  const BuyersData& cast = b.data.buyers;
  if (cast.figures.empty()) {
    b.scene.engine().log().Warning("the city data has no buyer figures; listed cars get no buyers");
    return;
  }
  for (const auto& ref : b.gm.allCars) {
    SceneObject* car = ref.get();
    CarCustomizationProcess* record = car ? car->GetComponent<CarCustomizationProcess>() : nullptr;
    if (!record) continue;
    record->buyer.clear();
    SceneObject* paths = car->CreateChild("BuyerPaths");
    SceneObject* figures = car->CreateChild("Buyers");
    for (size_t i = 0; i < cast.figures.size(); ++i) BuildFigure(cast, cast.figures[i], i, paths, figures, *record);
  }
}

}  // namespace scenes::city
