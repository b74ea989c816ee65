#pragma once
// A large volume around a group of cars on offer: the cars show only while
// the player (on foot, or driving) is near. Bought cars stay once shown.
//
// Only walking or driving out of the volume counts as leaving it. A body
// hidden while inside -- the player taken out of the street for a
// conversation, or seated in a car -- is held as still present: the physics
// reports its colliders gone, but the cars must not vanish under the
// camera. Once it shows again, one physics step tells whether it came back
// inside (its enter arrives) or somewhere else (none does: it has left).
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
  void FixedUpdate() override;

 private:
  // A collider of a visitor that was hidden (or switched off) inside.
  struct Away {
    engine::Ref<engine::Collider> collider;
    // It showed again before the last physics step; an enter would have
    // come by now if it were back inside.
    bool seenBack = false;
  };
  // The player's body and front trigger, or a car's several colliders, each
  // report; the group switches on the first in and the last out.
  struct Visitor {
    engine::Ref<engine::SceneObject> body;
    int count = 0;
    std::vector<Away> away;
  };
  bool Counts(engine::Collider* other) const;
  static engine::SceneObject* BodyOf(engine::Collider* other);
  Visitor* Find(engine::SceneObject* body);
  // Drops the visitor and hides the unbought cars once nothing of it is
  // inside or held as hidden inside. Returns whether it was dropped.
  bool Settle(Visitor& v);
  void ShowAll();
  void HideUnbought();

  std::vector<Visitor> visitors_;
};
