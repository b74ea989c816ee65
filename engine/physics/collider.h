#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

enum class ColliderShape { Box, Sphere, Capsule };

// A solid or trigger volume. A collider belongs to the nearest Rigidbody on
// its object or above it; with none it is static and follows its Transform.
// A trigger pushes nothing: it only reports what enters and leaves it.
// Shapes are given in the object's local space; the world scale applies.
class Collider : public Component {
 public:
  ~Collider() override;

  ColliderShape shape() const { return shape_; }
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The world-space box around the shape as its Transform stands now.
  virtual Bounds bounds() const = 0;
  // Creation order; events of one step are raised in this order.
  uint64_t serial() const { return serial_; }

 protected:
  explicit Collider(ColliderShape shape);
  void OnEnable() override;
  void OnDisable() override;
  // A shape parameter changed; the world rebuilds the shape before it is used.
  void Reshape();

 private:
  friend class PhysicsWorld;
  ColliderShape shape_;
  bool isTrigger_ = false;
  Vector3 center_{};
  uint64_t serial_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderState* state_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  explicit BoxCollider(Vector3 size, Vector3 center = {}, bool trigger = false);
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);
  // Half extents in world units under the scale `lossyScale`.
  Vector3 ScaledHalfExtents(Vector3 lossyScale) const;
  Bounds bounds() const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  explicit SphereCollider(float radius, Vector3 center = {}, bool trigger = false);
  float radius() const { return radius_; }
  void SetRadius(float r);
  // The largest axis of the scale stretches the sphere.
  float ScaledRadius(Vector3 lossyScale) const;
  Bounds bounds() const override;

 private:
  float radius_ = 0.5f;
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); `height` is the
// full length including both caps.
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  CapsuleCollider(float radius, float height, int direction = 1, Vector3 center = {}, bool trigger = false);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);
  float ScaledRadius(Vector3 lossyScale) const;
  // Full length in world units, never below twice the scaled radius.
  float ScaledHeight(Vector3 lossyScale) const;
  Bounds bounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
