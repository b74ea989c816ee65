#include "platform/vehicle/showroom_camera.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vehicle {

using engine::Quaternion;
using engine::Vector3;

void ShowroomCamera::Orbit(float dx, float dy) {
  yaw += dx * orbitSpeed;
  pitch = engine::mathf::Clamp(pitch - dy * orbitSpeed, minPitch, maxPitch);
  idle_ = 0.f;
}

void ShowroomCamera::LateUpdate() {
  engine::Transform* t = target.get();
  if (!t) return;
  float dt = time().deltaTime();
  idle_ += dt;
  if (idle_ >= idleBeforeAutoRotate) yaw += autoRotateSpeed * dt;
  Vector3 focus = t->position() + Vector3{0, height * 0.5f, 0};
  Vector3 offset = Quaternion::Euler(pitch, yaw, 0) * Vector3{0, 0, -distance};
  transform()->SetPosition(focus + offset);
  transform()->LookAt(focus);
}

}  // namespace vehicle
