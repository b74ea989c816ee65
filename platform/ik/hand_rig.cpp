/*
 * Blends two hand bones from their rest pose toward their targets, after the frame's updates.
 * SolveHand records a bone's local pose the first time it has both bone and target, and Restore
 * writes that pose back on disable.
 */
#include "platform/ik/hand_rig.h"

#include "engine/core/transform.h"

namespace ik {

using engine::Quaternion;
using engine::Vector3;

void HandRig::Solve() {
  SolveHand(leftHand.get(), leftHandTarget.get(), leftRest_);
  SolveHand(rightHand.get(), rightHandTarget.get(), rightRest_);
}

void HandRig::LateUpdate() { Solve(); }

void HandRig::OnDisable() {
  Restore(leftHand.get(), leftRest_);
  Restore(rightHand.get(), rightRest_);
}

void HandRig::SolveHand(engine::Transform* bone, engine::Transform* target, Rest& rest) {
  if (!bone || !target) return;
  if (!rest.taken) {
    rest.position = bone->localPosition();
    rest.rotation = bone->localRotation();
    rest.taken = true;
  }
  float w = engine::mathf::Clamp01(weight);
  engine::Transform* parent = bone->parent();
  // The blend starts from the stored rest pose, carried along by the parent, not from the bone's
  // present pose; otherwise a weight of 0.5 would creep closer to the target every frame.
  Vector3 restPosition = parent ? parent->TransformPoint(rest.position) : rest.position;
  Quaternion restRotation = parent ? parent->rotation() * rest.rotation : rest.rotation;
  bone->SetPosition(Vector3::Lerp(restPosition, target->position(), w));
  bone->SetRotation(Quaternion::Slerp(restRotation, target->rotation(), w));
}

void HandRig::Restore(engine::Transform* bone, const Rest& rest) {
  if (!bone || !rest.taken) return;
  bone->SetLocalPosition(rest.position);
  bone->SetLocalRotation(rest.rotation);
}

}  // namespace ik
