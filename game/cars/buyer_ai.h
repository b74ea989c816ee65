#pragma once
// A buyer figure of a listed car: hidden at its waiting point until sent,
// it walks in along its waypoints to the car, waits there to be talked to
// (tagged "Buyer"), and after a refusal walks away to its way-back point,
// disappears, and has the next buyer sent 10 s later.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
class Animator;
}

class Buyer_AI : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> buyerOnPoint;
  std::vector<engine::Ref<engine::Transform>> waypoints;
  std::vector<engine::Ref<engine::Transform>> backward_Waypoints;
  int index_ = 0;
  engine::Ref<engine::Animator> anim;
  float speed = 1.5f;
  float rotSpeed = 20.f;
  bool isForwardMoving = true;
  bool isWalking = true;
  float dist = 0.f;

  // Sends the figure away (the sale conversation closed without a sale).
  void Backwards();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
};
