#pragma once
// A large volume around a group of cars on offer: the cars show only while
// the player (on foot, or driving) is near. Bought cars stay once shown.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Collider;
}

class CarOn_Off : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> objects;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  // The player's body and front trigger, or a car's several colliders, each
  // report; the group switches on the first in and the last out.
  struct Visitor {
    engine::Ref<engine::SceneObject> body;
    int count = 0;
  };
  static bool Counts(engine::Collider* other);
  static engine::SceneObject* BodyOf(engine::Collider* other);
  void ShowAll();
  void HideUnbought();

  std::vector<Visitor> visitors_;
};
