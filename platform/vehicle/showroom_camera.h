#pragma once
// The vehicle package's showroom camera: orbits `target` at `distance`,
// looking at a point height / 2 above it from `orbitY` degrees up (kept
// within minY..maxY) and `orbitX` degrees round. The player's drag turns it
// (the look axes "Mouse X" / "Mouse Y", which a drag where no button lies
// moves, or Orbit); while `orbitingNow` is on and the player has left it
// alone for idleBeforeAutoRotate seconds it also turns slowly by itself
// (autoRotateSpeed degrees per second). Placed in LateUpdate.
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
  float minY = -2.f, maxY = 35.f;
  float orbitX = 0.f;   // degrees round the target
  float orbitY = 15.f;  // degrees above the horizon
  bool orbitingNow = true;
  float orbitSpeed = 0.3f;        // degrees per unit of drag
  float lookSpeed = 120.f;        // degrees per second at full look axis
  float autoRotateSpeed = 8.f;    // degrees per second
  float idleBeforeAutoRotate = 2.f;

  // A drag of (dx, dy) pointer units.
  void Orbit(float dx, float dy);

  void LateUpdate() override;

 private:
  float idle_ = 0.f;
};

}  // namespace vehicle
