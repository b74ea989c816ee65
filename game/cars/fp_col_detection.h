#pragma once
// The player's side of the on-foot interaction points: walking into a car,
// a seller, a buyer, the office computer, a door, a gate or the bus stop is
// handed, by the volume's tag, to the city feature that answers it (which
// shows its buttons and tells the city what is at hand); walking out is
// handed over the same way.
//
// The player's body and its front trigger both touch a volume, and a car is
// reached through several colliders; each point reacts once, when the first
// of them comes in, and once more when the last goes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Collider;
}

class FP_Col_Detection : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // The player stands in a volume of that tag now.
  bool Touches(std::string_view tag) const;

 protected:
  // A hidden player (in a chat, at the wheel) hears no exits; what he
  // touches when he shows again comes in afresh.
  void OnDisable() override { contacts_.clear(); }

 private:
  struct Contact {
    std::string tag;
    engine::Ref<engine::SceneObject> point;
    int count = 0;
  };
  // The object a volume stands for: a car's root for a car, else the volume.
  static engine::SceneObject* PointOf(const std::string& tag, engine::SceneObject* volume);
  // Counts the touch; true when it is the point's first (enter) or last (exit).
  bool Touch(const std::string& tag, engine::SceneObject* point, int delta);

  // Counts the touch and hands a first enter or last exit to its feature.
  void Dispatch(engine::Collider* other, int delta);

  std::vector<Contact> contacts_;
};
