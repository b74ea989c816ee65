#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
  Force,           // mass * distance / s^2, over the step
  Acceleration,    // distance / s^2, over the step, whatever the mass
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

// Freeze flags for SetConstraints; combine with |.
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

// Puts its object under the physics simulation. Its shape is every solid
// (non-trigger) collider on its object and on descendants that have no
// Rigidbody of their own.
//
// A dynamic body is moved by the simulation and its pose is written back to
// the Transform after each fixed step; setting the Transform teleports it
// (velocities stay). A kinematic body is moved only by game code, through
// its Transform (a teleport) or MovePosition/MoveRotation (a move with
// velocity, which pushes dynamic bodies on the way), and is never pushed.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Velocity decays as exp(-drag * t); angular velocity with angularDrag.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  int constraints() const { return constraints_; }
  void SetConstraints(int flags);
  // The point the body turns about, in the object's local space.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 local);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  // Where the body goes in the next fixed step; the Transform follows then.
  void MovePosition(Vector3 worldPosition);
  void MoveRotation(Quaternion worldRotation);

  // A sleeping body stands still (velocities zero) until something wakes it:
  // WakeUp, a force, a velocity, a teleport or a dynamic body touching it.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  uint64_t serial() const { return serial_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  int constraints_ = RigidbodyConstraints::None;
  Vector3 centerOfMass_{};
  // Held while the body is out of the world (not yet enabled).
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  bool sleeping_ = false;
  // Pending MovePosition / MoveRotation.
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_{};
  Quaternion moveRotation_{};
  uint64_t serial_;
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace engine
