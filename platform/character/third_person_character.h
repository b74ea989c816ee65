#pragma once
// The third-person character: the player on foot. It sits on the player's
// root object beside a Rigidbody (made upright: rotation frozen) and a
// CapsuleCollider, and walks with the inputs of the CharacterInput on the
// same object.
//
// Each fixed step, while the body is dynamic: the move input, turned to the
// heading of `cameraTransform` (or the character's own when none is wired),
// sets the horizontal velocity -- walkSpeed x the push, runSpeed when "Run"
// is held or the stick is pushed all the way (runInputThreshold) -- and the
// character turns to face where it walks (turnSpeed). Gravity is the
// physics world's; walls and slopes are the physics world's. A jump press
// (latched in Update, so no press is lost between fixed steps) sets the
// vertical speed to jumpSpeed when the character stands on the ground, found
// by a short ray down from the capsule.
//
// Kinematic (SetKinematic): the character stands exactly where it is put
// and ignores input -- the game holds it so while it places the player.
// Teleport places it and clears its velocities, keeping the kinematic flag.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace character {

class CharacterInput;

class ThirdPersonCharacter : public engine::Behaviour {
 public:
  float walkSpeed = 2.5f;   // m/s
  float runSpeed = 6.f;     // m/s
  float runInputThreshold = 0.99f;
  float jumpSpeed = 5.f;    // m/s up
  float turnSpeed = 540.f;  // degrees per second
  float groundCheckDistance = 0.2f;
  int groundLayers = ~0;
  // Movement is relative to this view's heading when set.
  engine::Ref<engine::Transform> cameraTransform;
  // Gets "Speed" (m/s over ground) and "IsGrounded" when set or found on
  // the object or its children.
  engine::Ref<engine::Animator> animator;

  bool isGrounded() const { return grounded_; }
  bool isRunning() const { return running_; }
  engine::Vector3 velocity() const;

  engine::Rigidbody* rigidbody() const;
  bool isKinematic() const;
  void SetKinematic(bool on);
  // Velocities zero.
  void Stop();
  void Teleport(engine::Vector3 position, engine::Quaternion rotation);
  void Teleport(const engine::Transform& point);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool CheckGround() const;
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<CharacterInput> input_;
  engine::Ref<engine::CapsuleCollider> capsule_;
  bool jumpLatched_ = false;
  bool grounded_ = false;
  bool running_ = false;
};

}  // namespace character
