/*
 * Places the camera from the target car's transform in LateUpdate, in one of the modes that
 * ChangeCamera steps through. SetTarget and SetMode only mark needsSnap_, so the next LateUpdate
 * jumps to the new view instead of easing from the old one. Follow does the placing, and the TPS
 * mode passes its wanted position through InFrontOfWalls.
 */
#include "platform/vehicle/car_camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/core/transform.h"
#include "platform/vehicle/car_controller.h"

namespace vehicle {

using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

void CarCamera::SetTarget(CarController* car) {
  target_ = car;
  needsSnap_ = true;
}

void CarCamera::SetMode(CameraMode mode) {
  mode_ = mode;
  needsSnap_ = true;
}

void CarCamera::ChangeCamera() { SetMode(static_cast<CameraMode>((static_cast<int>(mode_) + 1) % kCameraModeCount)); }

void CarCamera::Snap() {
  Follow(0.f, true);
  needsSnap_ = false;
}

void CarCamera::LateUpdate() {
  if (!target_) return;
  Follow(time().deltaTime(), needsSnap_);
  needsSnap_ = false;
}

Vector3 CarCamera::InFrontOfWalls(Vector3 look, Vector3 wanted) {
  const Vector3 way = wanted - look;
  const float length = way.Magnitude();
  if (length < 1e-4f) return wanted;
  const Vector3 dir = way / length;
  engine::PhysicsWorld& physics = engine().physics();
  // Walls and buildings are static; the car's own body, other cars and
  // people passing may come between for a moment and are looked through.
  Vector3 from = look;
  float travelled = 0;
  for (int i = 0; i < 8 && travelled < length; ++i) {
    engine::RaycastHit hit;
    if (!physics.Raycast(from, dir, length - travelled, &hit)) break;
    if (!hit.rigidbody) {
      // A wall 4 units out with a wallMargin of 0.3 gives 3.7; minDistance keeps the camera from
      // closing in on the look point, and the min below holds it within the wanted length.
      const float d = std::max(minDistance, travelled + hit.distance - wallMargin);
      return look + dir * std::min(d, length);
    }
    // The extra 0.05 starts the next ray a little beyond the point just hit, so each pass moves
    // forward even after a hit at distance 0.
    travelled += hit.distance + 0.05f;
    from = look + dir * travelled;
  }
  return wanted;
}

void CarCamera::Follow(float dt, bool snap) {
  CarController* car = target_.get();
  if (!car) return;
  engine::Transform* c = car->transform();
  engine::Transform* cam = transform();
  Vector3 at = c->position();
  switch (mode_) {
    case CameraMode::TPS: {
      float carYaw = c->eulerAngles().y;
      if (snap) {
        yaw_ = carYaw;
        height_ = TPSHeight;
      } else {
        // DeltaAngle takes the short way round: from 350 to 10 it is +20, not -340. The clamp
        // stops a long frame from turning past the car.
        yaw_ += mathf::DeltaAngle(yaw_, carYaw) * mathf::Clamp01(TPSRotationDamping * dt);
        height_ = mathf::Lerp(height_, TPSHeight, TPSHeightDamping * dt);
      }
      const Vector3 look = at + Vector3{0, TPSLookHeight, 0};
      const Vector3 wanted = at + Quaternion::Euler(0, yaw_, 0) * Vector3{0, 0, -TPSDistance} + Vector3{0, height_, 0};
      cam->SetPosition(InFrontOfWalls(look, wanted));
      cam->LookAt(look);
      break;
    }
    case CameraMode::FPS:
      cam->SetPositionAndRotation(c->TransformPoint(fpsOffset), c->rotation());
      break;
    case CameraMode::Top:
      // Looking straight down, north (+z) at the top of the view.
      cam->SetPositionAndRotation(at + Vector3{0, topHeight, 0}, Quaternion::Euler(90, 0, 0));
      break;
    case CameraMode::Fixed:
      // The position is left alone; only the aim follows the car.
      cam->LookAt(at);
      break;
  }
}

}  // namespace vehicle
