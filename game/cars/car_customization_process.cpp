#include "game/cars/car_customization_process.h"

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"

void CarCustomizationProcess::PlaceAt(const engine::Transform& point) { PlaceAt(point.position(), point.rotation()); }

void CarCustomizationProcess::PlaceAt(engine::Vector3 position, engine::Quaternion rotation) {
  // Setting the Transform teleports the body; a placed car starts at rest.
  transform()->SetPositionAndRotation(position, rotation);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  // The physics world takes the new pose now: a car placed while held
  // kinematic is often driven off in the same frame, and a body switched to
  // dynamic before its move reached the world would be thrown off the road.
  engine().physics().SyncTransforms();
}
