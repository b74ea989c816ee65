/*
 * Holds a map camera over the transform it follows, shifted by the pan's x and z. Place rewrites
 * the world position and rotation every LateUpdate, so a camera parented to a turning object still
 * keeps north up.
 */
#include "platform/minimap/minimap_camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"

namespace minimap {

using engine::Vector3;

engine::Transform* MinimapCamera::followed() const {
  if (target) return target.get();
  return transform()->parent();
}

Vector3 MinimapCamera::center() const {
  engine::Transform* f = followed();
  Vector3 at = f ? f->position() : transform()->position() - panOffset;
  return {at.x + panOffset.x, at.y, at.z + panOffset.z};
}

engine::Camera* MinimapCamera::camera() const { return GetComponent<engine::Camera>(); }

void MinimapCamera::Awake() { Place(); }

void MinimapCamera::LateUpdate() { Place(); }

void MinimapCamera::Place() {
  Vector3 c = center();
  engine::Transform* f = followed();
  float baseY = f ? f->position().y : c.y;
  // Straight down, north (+z) at the top of the picture.
  transform()->SetPositionAndRotation({c.x, baseY + height, c.z}, engine::Quaternion::Euler(90, 0, 0));
  if (engine::Camera* cam = camera()) {
    cam->orthographic = true;
    // The orthographic size is half the view's height: a fieldOfView of 60 at 1 unit per degree
    // shows 60 units and gives 30.
    cam->orthographicSize = viewHeight() * 0.5f;
  }
}

}  // namespace minimap
