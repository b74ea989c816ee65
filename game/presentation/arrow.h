#pragma once
// A guidance arrow that fades as the player comes near the car it points
// at, and stays as it is once he has reached it.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class SpriteRenderer;
}

class Arrow : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> car;
  engine::Ref<engine::SpriteRenderer> sprite;
  float maxDistance = 10.f;
  float minDistance = 1.f;
  bool hasFadedOut = false;

  // Alpha for a distance: 0 at minDistance, 1 at maxDistance, clamped; 0
  // when the two distances are the same.
  float AlphaAt(float distance) const;

  // Takes the city's current car when it first runs.
  void Start() override;
  void Update() override;
};
