#pragma once
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collision.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;

enum class ForceMode;

// The physics simulation of the loaded scenes (Bullet inside, none of it
// visible here). The engine calls Step once per fixed step; Step moves the
// bodies, writes their poses back to their Transforms and raises the
// trigger and collision callbacks of that step.
//
// Triggers: a pair of colliders overlaps as a trigger pair when at least one
// of them is a trigger and at least one has a Rigidbody (kinematic bodies
// count, so a kinematic walker sets off static volumes). Each step's overlaps
// are compared with the last step's: new ones raise OnTriggerEnter, gone ones
// OnTriggerExit. A collider that is disabled, deactivated or destroyed while
// inside raises its exits at once. Callbacks go to every live behaviour on
// both colliders' objects and on their bodies' objects, each told the
// collider on the other side; pairs are raised in creation order.
//
// Collisions: OnCollisionEnter once per new touching pair of solid colliders
// (where a dynamic body is involved), to both sides, each told the other.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Step(float dt);

  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  // The nearest collider along the ray within maxDistance whose object's
  // layer is in layerMask. Triggers count only with hitTriggers. A ray that
  // starts inside a collider does not hit that collider.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit = nullptr, int layerMask = ~0,
               bool hitTriggers = false);
  // Every collider touching the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = ~0, bool hitTriggers = false);
  // A walking path over the ground from `from` to `to`: the corners, both
  // ends included. Static solid colliders taller than a step block the way;
  // bodies (cars, people) do not. False when no way is found.
  bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

  // Queries see static colliders and kinematic bodies where the last step
  // left them; this pushes every Transform to the simulation now.
  void SyncTransforms();

  // Internal, for Collider and Rigidbody.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool raiseExits);
  void ReshapeCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void ApplyBodySettings(Rigidbody* rb);
  Vector3 BodyVelocity(const Rigidbody* rb, bool angular) const;
  void SetBodyVelocity(Rigidbody* rb, Vector3 v, bool angular);
  void PushBody(Rigidbody* rb, Vector3 amount, ForceMode mode, bool torque, const Vector3* worldPoint);
  void SetBodySleeping(Rigidbody* rb, bool sleep);
  bool BodySleeping(const Rigidbody* rb) const;

 private:
  struct Impl;
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
