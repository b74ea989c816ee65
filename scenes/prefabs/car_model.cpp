/*
 * Assembles one car from primitive shapes under a parent object. The root carries the physics
 * body, the collider and the scripts, while the shell, cabin and wheels are children that hold the
 * renderers. BuildCarModel makes the parts in that order, tunes the vehicle controller from the
 * car data and returns pointers to the parts its callers work with.
 */
#include "scenes/prefabs/car_model.h"

#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/garage/customization_applier.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/customization_kit.h"

namespace scenes::prefabs {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kCarMass = 1200.f;
// The body's collider ends above the wheels' rest line, so the car floats
// on its suspension.
constexpr Vector3 kCarColliderSize{1.9f, 0.9f, 4.4f};
// Centred at 0.85 with a height of 0.9, the box runs from 0.4 to 1.3 above the car's origin.
constexpr Vector3 kCarColliderCenter{0.f, 0.85f, 0.f};
constexpr float kWheelMountHeight = 0.6f;

std::shared_ptr<engine::Material> Paint(std::string name, Color color) {
  return engine::Material::Make(std::move(name), color);
}

// The cylinder stands along y, so the 90 degree turn about z lays it along the car's axle, and the
// 0.13 scale becomes the tyre's width.
SceneObject* Wheel(SceneObject* car, std::string name, Vector3 at) {
  SceneObject* w = car->CreateChild(std::move(name));
  w->transform()->SetLocalPosition(at);
  w->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
  w->transform()->SetLocalScale({0.7f, 0.13f, 0.7f});
  // The material is named from the object because the name argument has already been moved away.
  w->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, Paint(w->name(), Color(0.08f, 0.08f, 0.08f)));
  return w;
}

}  // namespace

CarModel BuildCarModel(SceneObject* parent, const scenes::city::CarData& c, bool applyLoadout) {
  CarModel m;
  SceneObject* car = parent->CreateChild(c.name);
  m.car = car;
  car->SetTag("Car");

  // Parked cars stand still until somebody drives them.
  auto* body = car->AddComponent<engine::Rigidbody>();
  body->SetMass(kCarMass);
  body->SetKinematic(true);
  car->AddComponent<engine::BoxCollider>(kCarColliderSize, kCarColliderCenter);

  SceneObject* shell = car->CreateChild("Body");
  shell->SetTag("Car");
  shell->transform()->SetLocalPosition({0, 0.85f, 0});
  shell->transform()->SetLocalScale({1.9f, 0.7f, 4.4f});
  auto* paint = shell->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, Paint(c.name + "_Paint", c.color));
  m.body = shell;
  SceneObject* cabin = car->CreateChild("Cabin");
  cabin->transform()->SetLocalPosition({0, 1.45f, -0.2f});
  cabin->transform()->SetLocalScale({1.7f, 0.55f, 2.2f});
  cabin->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, Paint(c.name + "_Glass", Color(0.15f, 0.2f, 0.28f)));
  // The array order is front left, front right, rear left, rear right; negative x is left and
  // positive z is forward.
  m.wheels[0] = Wheel(car, "Wheel_FL", {-0.95f, 0.35f, 1.4f});
  m.wheels[1] = Wheel(car, "Wheel_FR", {0.95f, 0.35f, 1.4f});
  m.wheels[2] = Wheel(car, "Wheel_RL", {-0.95f, 0.35f, -1.4f});
  m.wheels[3] = Wheel(car, "Wheel_RR", {0.95f, 0.35f, -1.4f});

  SceneObject* steering = car->CreateChild("SteeringWheel");
  steering->transform()->SetLocalPosition({-0.4f, 1.15f, 0.55f});
  m.steeringWheel = steering->transform();
  auto* controller = car->AddComponent<vehicle::CarController>();
  controller->engineTorque = c.maxMotorTorque;
  controller->maxspeed = c.maxSpeed;
  controller->fuelConsumptionRate = c.fuelConsumption;
  controller->wheelMountHeight = kWheelMountHeight;
  controller->steeringWheel = steering->transform();
  controller->SetEnabled(false);

  // Just the shell's renderer is passed as paint, so the cabin and the wheels are not in that
  // list.
  vehicle_customization::FitCustomizationKit(car, {paint});
  auto* applier = car->AddComponent<CustomizationApplier>();
  // Two cars with the same name would share one stored loadout.
  applier->saveFileName = c.name;
  applier->SetEnabled(applyLoadout);
  return m;
}

}  // namespace scenes::prefabs
