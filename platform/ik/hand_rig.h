#pragma once
// The inverse-kinematics rig of the driver figure's hands. While enabled,
// each LateUpdate puts each hand bone at its target (position and
// rotation), blended from the bone's own pose by `weight` (0: the figure's
// own pose, 1: on the target). Hand targets are plain transforms, usually
// parented to the car's steering wheel so the hands turn with it. Disabling
// the rig gives the bones back their rest pose (as they were when the rig
// first ran).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace ik {

class HandRig : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> leftHand, rightHand;              // bones
  engine::Ref<engine::Transform> leftHandTarget, rightHandTarget;  // goals
  float weight = 1.f;

  // Runs the solver now (LateUpdate does so every frame).
  void Solve();

  void LateUpdate() override;

 protected:
  void OnDisable() override;

 private:
  struct Rest {
    bool taken = false;
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  void SolveHand(engine::Transform* bone, engine::Transform* target, Rest& rest);
  static void Restore(engine::Transform* bone, const Rest& rest);
  Rest leftRest_, rightRest_;
};

}  // namespace ik
