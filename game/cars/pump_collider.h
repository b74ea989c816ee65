#pragma once
// What a fuel pump's trigger volume carries: the camera that frames the
// refuelling, the spot the car is moved to, and the attendant with his two
// spots (idle and filling). Read by the car when it drives into the pump.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

class PumpCollider : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> cam;
  engine::Ref<engine::Transform> carPosPoint;
  engine::Ref<engine::SceneObject> pumpGuy;
  engine::Ref<engine::Transform> pumpGuyStandingPosPoint;
  engine::Ref<engine::Transform> pumpGuyFillingPosPoint;
};
