/*
 * Keeps yaw and pitch as the only orbit state and works out the camera's position afresh from
 * them, the target and any obstacle. Reinitialize takes the yaw from the target; after that only
 * look input turns it, so the character can turn without swinging the camera.
 */
#include "platform/character/third_person_camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "platform/character/character_input.h"

namespace character {

using engine::Quaternion;
using engine::Vector3;

void ThirdPersonCamera::Start() {
  if (!input && target) input = target->GetComponent<CharacterInput>();
  Reinitialize();
}

void ThirdPersonCamera::Reinitialize() {
  if (!input && target) input = target->GetComponent<CharacterInput>();
  if (target) yaw = target->eulerAngles().y;
  pitch = engine::mathf::Clamp(15.f, minPitch, maxPitch);
  Place();
}

void ThirdPersonCamera::LateUpdate() {
  if (!target) return;
  // Without an enabled input the angles hold, but Place below still follows the target.
  if (CharacterInput* in = input.get(); in && in->isActiveAndEnabled()) {
    float dt = time().deltaTime();
    engine::Vector2 look = in->look();
    yaw += look.x * lookSpeed * dt;
    pitch += (invertY ? look.y : -look.y) * lookSpeed * dt;
    pitch = engine::mathf::Clamp(pitch, minPitch, maxPitch);
  }
  Place();
}

void ThirdPersonCamera::Place() {
  engine::Transform* t = target.get();
  if (!t) return;
  Vector3 focus = t->position() + Vector3{0, height, 0};
  Vector3 back = Quaternion::Euler(pitch, yaw, 0) * Vector3{0, 0, -1};
  float dist = distance;
  // Keep the character in sight: come in front of a wall behind it (the
  // character's own body does not count).
  engine::RaycastHit hit;
  const engine::SceneObject* self = t->gameObject();
  Vector3 from = focus;
  float left = distance;
  for (int i = 0; i < 3 && left > 0.f; ++i) {
    if (!engine().physics().Raycast(from, back, left, &hit, obstacleLayers, false)) break;
    bool own = hit.collider && (hit.collider->gameObject() == self || hit.collider->gameObject()->IsChildOf(self));
    if (!own) {
      // `distance - left` is the length covered by earlier casts. With distance 4 and a first hit
      // at 2.5, this gives 4 - 4 + 2.5 - 0.2 = 2.3, just short of the wall; a hit at 0.3 would
      // give 0.1 and is raised to 0.3.
      dist = std::max(0.3f, distance - left + hit.distance - 0.2f);
      break;
    }
    // Restarts slightly beyond the character's own collider, so the next cast does not report the
    // same point.
    from = hit.point + back * 0.01f;
    left -= hit.distance + 0.01f;
  }
  transform()->SetPosition(focus + back * dist);
  transform()->LookAt(focus);
}

}  // namespace character
