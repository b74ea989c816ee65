#pragma once
// What a parking bay's finish volume carries: the celebration, where the car
// is shown parked, the orbit-camera spot, the bay's markings and the lowest
// car yaw (degrees) that still counts as parked facing forward.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

class ParkCollision : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> confettiParticles;
  engine::Ref<engine::Transform> carParkedPoint;
  engine::Ref<engine::Transform> camPoint;
  engine::Ref<engine::SceneObject> arrows;
  engine::Ref<engine::SceneObject> plane;
  float rotTarget = 0.f;
};
