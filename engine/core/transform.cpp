/*
 * Computes world position, rotation and scale by recursing up the parent chain, and converts world
 * values to local ones before storing them. Setters write through Assign, which raises the world
 * version of this transform and its descendants when the bits change. The tree links belong to
 * SceneObject.
 */
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {
Vector3 Div(Vector3 a, Vector3 b) {
  // A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN.
  auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

Transform* Transform::parent() const {
  SceneObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

// Scales, rotates, then moves, and passes the result to the parent. With scale 2, position x = 1
// and no rotation or parent, x = 3 becomes 7.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  Transform* par = parent();
  return par ? par->TransformPoint(local) : local;
}

// Undoes the outermost ancestor first, then this transform in reverse order: 7 becomes (7 - 1) / 2
// = 3.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Transform* par = parent();
  Vector3 q = par ? par->InverseTransformPoint(p) : p;
  return Div(localRotation_.Inverse() * (q - localPosition_), localScale_);
}

Vector3 Transform::position() const {
  Transform* par = parent();
  return par ? par->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  Transform* par = parent();
  Assign(localPosition_, par ? par->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  Transform* par = parent();
  // The parent's rotation goes on the left; normalizing stops rounding errors from building up
  // along the chain.
  return par ? (par->rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  Transform* par = parent();
  Assign(localRotation_, (par ? par->rotation().Inverse() * q : q).Normalized());
}

// A per-axis product that ignores rotation, so it is only approximate below a rotated parent with
// uneven scale.
Vector3 Transform::lossyScale() const {
  Transform* par = parent();
  return par ? Vector3::Scale(par->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 d, Space space) {
  // Self turns the offset by the world rotation but does not scale it.
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(Vector3 e, Space space) {
  Quaternion q = Quaternion::Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    Assign(localRotation_, (localRotation_ * q).Normalized());
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

void Transform::MarkWorldChanged() {
  ++worldVersion_;
  if (SceneObject* o = gameObject())
    for (auto& c : o->children_) c->transform_->MarkWorldChanged();
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
  SceneObject* c = gameObject()->GetChild(index);
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = gameObject()->Find(path);
  return o ? o->transform() : nullptr;
}

}  // namespace engine
