/*
 * Turns drags, look axes and idle time into two angles and rebuilds the camera's place from them,
 * so the angles and the idle timer are what carries over between frames.
 */
#include "platform/vehicle/showroom_camera.h"

#include "engine/app/input.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vehicle {

using engine::Quaternion;
using engine::Vector3;

void ShowroomCamera::Orbit(float dx, float dy) {
  // No delta time here: dx is a distance already moved, so 100 units at 0.3 turn 30 degrees.
  orbitX += dx * orbitSpeed;
  orbitY = engine::mathf::Clamp(orbitY - dy * orbitSpeed, minY, maxY);
  idle_ = 0.f;
}

void ShowroomCamera::LateUpdate() {
  engine::Transform* t = target.get();
  if (!t) return;
  const float dt = time().deltaTime();
  const float lookX = input().GetAxis("Mouse X");
  const float lookY = input().GetAxis("Mouse Y");
  if (lookX != 0.f || lookY != 0.f) {
    orbitX += lookX * lookSpeed * dt;
    orbitY -= lookY * lookSpeed * dt;
    idle_ = 0.f;
  } else {
    // Idle time also builds up while orbitingNow is off.
    idle_ += dt;
  }
  if (orbitingNow && idle_ >= idleBeforeAutoRotate) orbitX += autoRotateSpeed * dt;
  orbitY = engine::mathf::Clamp(orbitY, minY, maxY);
  Vector3 focus = t->position() + Vector3{0, height * 0.5f, 0};
  Vector3 offset = Quaternion::Euler(orbitY, orbitX, 0) * Vector3{0, 0, -distance};
  transform()->SetPosition(focus + offset);
  transform()->LookAt(focus);
}

}  // namespace vehicle
