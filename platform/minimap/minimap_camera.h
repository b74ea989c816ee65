#pragma once
// A map camera: looks straight down on `target` (its parent when not wired)
// from `height` above it, north up, shifted by `panOffset` (the player's
// drag over the map; ResetPan brings it back over the target). Its zoom is
// `fieldOfView`: the map shows fieldOfView x viewUnitsPerDegree world units
// from top to bottom. The engine Camera on the same object, when there is
// one, is kept orthographic at that size and switched on only while the
// minimap shows this camera.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace minimap {

class MinimapCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float height = 100.f;
  float fieldOfView = 60.f;
  float viewUnitsPerDegree = 1.f;
  engine::Vector3 panOffset{};
  // The view's width over its height (the map picture's shape).
  float aspect = 1.f;

  void Pan(engine::Vector3 delta) { panOffset += delta; }
  void ResetPan() { panOffset = {}; }
  // World units from the top of the view to the bottom.
  float viewHeight() const { return fieldOfView * viewUnitsPerDegree; }
  // The ground point the view is centred on.
  engine::Vector3 center() const;
  engine::Camera* camera() const;

  void Awake() override;
  void LateUpdate() override;
  // Moves the camera to where it looks from now.
  void Place();

 private:
  engine::Transform* followed() const;
};

}  // namespace minimap
