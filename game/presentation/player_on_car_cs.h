#pragma once
// The figure on the car in a cut scene: after a while he looks round, gives
// a thumbs-up, and turns back.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
}
namespace ik {
class HandRig;
}

class PlayerOnCar_CS : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> look;      // the head
  engine::Ref<engine::Animator> thumbsUp;  // the arm
  float timeToLook = 1.f;                  // seconds
  // The arm's rig; its weight rises while the thumb is up.
  engine::Ref<ik::HandRig> thumbRig;
  bool isThumbsUp = false;

  void Update() override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine LookAndThumbsUp();
};
