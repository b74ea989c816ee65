#pragma once
// What the approach volume in front of a parking bay carries: the bay's
// arrow marker and floor, switched as the car comes close.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class CloseCollision : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> arrows;
  engine::Ref<engine::SceneObject> plane;
};
