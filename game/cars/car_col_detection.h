#pragma once
// A drivable car's side of the world: the triggers it drives into, the
// collisions it counts, its dirt and its driving-camera framing. For now it
// holds the car's data as the scene gives it and the dirt helpers the city
// controller uses; the trigger and collision handling is added on top.
//
// Dirt: each overlay (mud, dust) is a mesh drawn with an alpha cut-off;
// "_Cutoff" 1 is clean (nothing drawn), lower values show more dirt. The
// level lives in the two materials only.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/media/material.h"

namespace vehicle {
class CarController;
}

class Car_Col_Detection : public engine::Behaviour {
 public:
  // Third-person framing of the driving camera for this car.
  float cam_Distance = 6.f;
  float cam_Height = 2.f;

  // The car's controller, found on the car or above it when the car is created.
  engine::Ref<vehicle::CarController> carController;

  // The wash-station volume the car last entered.
  engine::Ref<engine::SceneObject> trigger;

  engine::Ref<engine::SceneObject> mudBody;
  std::shared_ptr<engine::Material> mudMaterial;
  float mudValue = 1.f;
  engine::Ref<engine::SceneObject> dustBody;
  std::shared_ptr<engine::Material> dustMaterial;
  float dustValue = 1.f;
  bool isCarWashing = false;
  bool isCar_OnRoad = false;
  bool isCar_OnMud = false;

  int carRefillPrice = 120;
  engine::Ref<engine::SceneObject> parkedCollider;
  engine::Ref<engine::SceneObject> parking_Racing_Collider;
  engine::Ref<engine::SceneObject> parkingSlot;
  engine::Ref<engine::SceneObject> rc2;
  int CrashCounter = 0;
  int TimerCounter = 0;

  // Writes both cut-offs (and remembers them).
  void SetDirt(float mud, float dust);
  // Shows or hides both overlay meshes.
  void ShowDirt(bool shown);

 protected:
  void Awake() override;
};
