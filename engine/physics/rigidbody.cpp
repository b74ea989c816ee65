/*
 * Passes a body's settings, velocities and pushes on to the physics world while the body is
 * simulated, and keeps them in the component's own fields otherwise. state_ decides which: when it
 * is set, the world holds the live velocity and sleep state; when it is null, the fields here are
 * what the getters return. No method here assigns state_, which is left to PhysicsWorld, a friend.
 * Settings are stored first and applied second, since ApplyBodySettings is given nothing but the
 * body to read them from.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
uint64_t NextBodySerial() {
  static uint64_t next = 0;
  // Counts from 1, so 0 is not handed out, and serials rise in order of construction.
  return ++next;
}
}  // namespace

Rigidbody::Rigidbody() : serial_(NextBodySerial()) {}

Rigidbody::~Rigidbody() {
  // world_ stays set after OnDisable, so state_ is tested too.
  if (world_ && state_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  world_ = &engine().physics();
  world_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
  // A body that comes back starts at rest.
  velocity_ = {};
  angularVelocity_ = {};
  // A move still waiting for its step is dropped, so it cannot carry the body off once it is
  // enabled again.
  hasMovePosition_ = hasMoveRotation_ = false;
}

void Rigidbody::SetMass(float mass) {
  // Zero and negative masses become 0.0001.
  mass_ = std::max(mass, 1e-4f);
  if (state_) world_->ApplyBodySettings(this);
}

void Rigidbody::SetKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  sleeping_ = false;  // a change of kind wakes the body: a released body falls at once
  if (!state_) return;
  if (!on) {
    // A body placed by its Transform while kinematic starts from that place,
    // at rest: the teleport is not a motion to carry on with.
    world_->SyncTransforms();
    world_->ApplyBodySettings(this);
    // Cleared after the switch, so a velocity left by the sync or the new settings is wiped.
    SetVelocity({});
    SetAngularVelocity({});
    return;
  }
  world_->ApplyBodySettings(this);
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (state_) world_->ApplyBodySettings(this);
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(d, 0.f);
  if (state_) world_->ApplyBodySettings(this);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.f);
  if (state_) world_->ApplyBodySettings(this);
}

void Rigidbody::SetConstraints(int flags) {
  // FreezeAll is 126, so ~0 is stored as 126 and stray bits are dropped.
  constraints_ = flags & RigidbodyConstraints::FreezeAll;
  if (state_) world_->ApplyBodySettings(this);
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  centerOfMass_ = local;
  if (state_) world_->ApplyBodySettings(this);
}

Vector3 Rigidbody::velocity() const { return state_ ? world_->BodyVelocity(this, false) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  if (state_)
    world_->SetBodyVelocity(this, v, false);
  else
    velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const { return state_ ? world_->BodyVelocity(this, true) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (state_)
    world_->SetBodyVelocity(this, w, true);
  else
    angularVelocity_ = w;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Outside the world a push is lost, while SetVelocity keeps its value.
  if (state_) world_->PushBody(this, force, mode, false, nullptr);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (state_) world_->PushBody(this, torque, mode, true, nullptr);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (state_) world_->PushBody(this, force, mode, false, &worldPoint);
}

void Rigidbody::MovePosition(Vector3 worldPosition) {
  if (!state_) {
    transform()->SetPosition(worldPosition);
    return;
  }
  // A second call before the step replaces the first target.
  hasMovePosition_ = true;
  movePosition_ = worldPosition;
}

void Rigidbody::MoveRotation(Quaternion worldRotation) {
  if (!state_) {
    transform()->SetRotation(worldRotation);
    return;
  }
  hasMoveRotation_ = true;
  moveRotation_ = worldRotation.Normalized();
}

void Rigidbody::Sleep() {
  if (state_)
    world_->SetBodySleeping(this, true);
  else
    sleeping_ = true;
}

void Rigidbody::WakeUp() {
  if (state_)
    world_->SetBodySleeping(this, false);
  else
    sleeping_ = false;
}

bool Rigidbody::IsSleeping() const { return state_ ? world_->BodySleeping(this) : sleeping_; }

}  // namespace engine
