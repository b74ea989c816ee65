#pragma once
// The vehicle package's showroom camera: orbits `target` at `distance`,
// looking at a point height / 2 above it from `pitch` degrees up and `yaw`
// round, turned by the player's drag (Orbit) or, left alone for
// idleBeforeAutoRotate seconds, slowly by itself (autoRotateSpeed degrees
// per second). Placed in LateUpdate.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace vehicle {

class ShowroomCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float distance = 7.f;
  float height = 1.5f;
  float minPitch = 5.f, maxPitch = 60.f;
  float orbitSpeed = 0.3f;        // degrees per unit of drag
  float autoRotateSpeed = 8.f;    // degrees per second
  float idleBeforeAutoRotate = 2.f;

  float yaw = 0.f;
  float pitch = 15.f;

  // A drag of (dx, dy) pointer units.
  void Orbit(float dx, float dy);

  void LateUpdate() override;

 private:
  float idle_ = 0.f;
};

}  // namespace vehicle
