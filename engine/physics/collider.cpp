/*
 * Holds the colliders' shape parameters and passes changes on to the physics world. Enabling
 * registers a collider and disabling removes it; state_ is set only while it is registered, and
 * until then the setters just store values. The bounds methods compute from the Transform at each
 * call and leave the world alone.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
uint64_t NextColliderSerial() {
  static uint64_t next = 0;
  return ++next;
}
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float AxisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
Vector3 Axis(int axis) { return axis == 0 ? Vector3::Right() : axis == 1 ? Vector3::Up() : Vector3::Forward(); }
}  // namespace

Collider::Collider(ColliderShape shape) : shape_(shape), serial_(NextColliderSerial()) {}

Collider::~Collider() {
  // Scene teardown destroys objects without OnDisable: leave quietly.
  if (world_ && state_) world_->RemoveCollider(this, false);
}

void Collider::OnEnable() {
  world_ = &engine().physics();
  world_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this, true);
}

void Collider::SetTrigger(bool on) {
  if (on == isTrigger_) return;
  if (!state_) {
    isTrigger_ = on;
    return;
  }
  // A change of kind ends the old overlaps; the new kind finds its own.
  PhysicsWorld* w = world_;
  // Removed while still of the old kind, so exit handlers see the collider as it was.
  w->RemoveCollider(this, true);
  isTrigger_ = on;
  // Those handlers may have disabled this collider or registered it again, hence both checks.
  if (isActiveAndEnabled() && !state_) w->AddCollider(this);
}

void Collider::SetCenter(Vector3 c) {
  center_ = c;
  Reshape();
}

void Collider::Reshape() {
  // This also marks the cached pose stale. SetCenter relies on that, since a new centre leaves the
  // Transform unchanged.
  if (world_ && state_) world_->ReshapeCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object; a disabled body is passed over and the search goes on
  // upwards. PhysicsWorld picks the body by the same rule, so keep the two alike.
  for (SceneObject* o = gameObject(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
  return nullptr;
}

// ---- box -----------------------------------------------------------------

BoxCollider::BoxCollider(Vector3 size, Vector3 center, bool trigger) : Collider(ColliderShape::Box), size_(size) {
  SetCenter(center);
  SetTrigger(trigger);
}

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  Reshape();
}

Vector3 BoxCollider::ScaledHalfExtents(Vector3 lossyScale) const {
  return Abs(Vector3::Scale(size_, lossyScale)) * 0.5f;
}

Bounds BoxCollider::bounds() const {
  Transform* t = transform();
  Vector3 h = ScaledHalfExtents(t->lossyScale());
  Quaternion q = t->rotation();
  // Each rotated half axis adds its absolute reach. A box with half sizes of 1, turned 45 degrees
  // about Y, reaches about 1.41 on X and Z.
  Vector3 ax = Abs(q * Vector3(h.x, 0, 0)), ay = Abs(q * Vector3(0, h.y, 0)), az = Abs(q * Vector3(0, 0, h.z));
  return {t->TransformPoint(center()), ax + ay + az};
}

// ---- sphere --------------------------------------------------------------

SphereCollider::SphereCollider(float radius, Vector3 center, bool trigger)
    : Collider(ColliderShape::Sphere), radius_(radius) {
  SetCenter(center);
  SetTrigger(trigger);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  Reshape();
}

float SphereCollider::ScaledRadius(Vector3 lossyScale) const {
  Vector3 s = Abs(lossyScale);
  return std::fabs(radius_) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
  Transform* t = transform();
  float r = ScaledRadius(t->lossyScale());
  return {t->TransformPoint(center()), {r, r, r}};
}

// ---- capsule -------------------------------------------------------------

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vector3 center, bool trigger)
    : Collider(ColliderShape::Capsule), radius_(radius), height_(height), direction_(std::clamp(direction, 0, 2)) {
  SetCenter(center);
  SetTrigger(trigger);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  Reshape();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  Reshape();
}

void CapsuleCollider::SetDirection(int axis) {
  // AxisOf and Axis expect 0 to 2, so 5 becomes 2.
  direction_ = std::clamp(axis, 0, 2);
  Reshape();
}

float CapsuleCollider::ScaledRadius(Vector3 lossyScale) const {
  Vector3 s = Abs(lossyScale);
  float across = 0;
  // Only the axes across the capsule widen it: radius 0.5, direction 1 and scale (2, 5, 3) give
  // 1.5.
  for (int a = 0; a < 3; ++a)
    if (a != direction_) across = std::max(across, AxisOf(s, a));
  return std::fabs(radius_) * across;
}

float CapsuleCollider::ScaledHeight(Vector3 lossyScale) const {
  float along = std::fabs(height_) * std::fabs(AxisOf(lossyScale, direction_));
  // The floor keeps `half` in bounds() from going negative; at the floor the capsule is a sphere.
  return std::max(along, 2.f * ScaledRadius(lossyScale));
}

Bounds CapsuleCollider::bounds() const {
  Transform* t = transform();
  Vector3 s = t->lossyScale();
  float r = ScaledRadius(s);
  // Distance from the middle to a cap's centre: height 2 and radius 0.5 give 0.5.
  float half = ScaledHeight(s) * 0.5f - r;
  Vector3 a = Abs(t->rotation() * (Axis(direction_) * half));
  return {t->TransformPoint(center()), a + Vector3(r, r, r)};
}

}  // namespace engine
