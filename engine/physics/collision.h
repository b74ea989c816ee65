#pragma once
#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// What a behaviour learns in OnCollisionEnter: everything describes the OTHER
// side of the contact, so `collision.gameObject->CompareTag("Obstacle")`
// asks what we ran into.
struct Collision {
  SceneObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;       // the other collider
  Rigidbody* rigidbody = nullptr;     // the body the other collider belongs to, or null (static)
  Vector3 point;                      // a contact point in world space
  Vector3 normal;                     // contact normal, pointing from the other side towards us
  Vector3 relativeVelocity;           // the other side's velocity minus ours, just before the impact
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null
};

}  // namespace engine
