/*
 * Drives a rigidbody from player input at two rates: Update latches jump presses and feeds the
 * animator, while FixedUpdate tests the ground, sets the velocity and turns the character.
 * Horizontal velocity is replaced on every step that moves the character, while vertical velocity
 * is carried over from the body unless a jump starts. While the body is kinematic, FixedUpdate
 * leaves it alone, so other code can place it.
 */
#include "platform/character/third_person_character.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "platform/character/character_input.h"

namespace character {

using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

engine::Rigidbody* ThirdPersonCharacter::rigidbody() const {
  // Falls back to a lookup, so this also works before Awake has filled the cache.
  return body_ ? body_.get() : GetComponent<engine::Rigidbody>();
}

bool ThirdPersonCharacter::isKinematic() const {
  auto* rb = rigidbody();
  return rb && rb->isKinematic();
}

void ThirdPersonCharacter::SetKinematic(bool on) {
  auto* rb = rigidbody();
  if (!rb) return;
  if (on) Stop();
  rb->SetKinematic(on);
  if (!on) rb->WakeUp();
  // FixedUpdate does not consume presses while kinematic; one left over would make the character
  // jump on release.
  jumpLatched_ = false;
}

void ThirdPersonCharacter::Stop() {
  if (auto* rb = rigidbody()) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
}

// Clears the speed and any waiting jump, so neither carries over to the new place.
void ThirdPersonCharacter::Teleport(Vector3 position, Quaternion rotation) {
  transform()->SetPositionAndRotation(position, rotation);
  Stop();
  jumpLatched_ = false;
}

void ThirdPersonCharacter::Teleport(const engine::Transform& point) { Teleport(point.position(), point.rotation()); }

Vector3 ThirdPersonCharacter::velocity() const {
  auto* rb = rigidbody();
  return rb ? rb->velocity() : Vector3{};
}

void ThirdPersonCharacter::Awake() {
  body_ = GetComponent<engine::Rigidbody>();
  input_ = GetComponent<CharacterInput>();
  capsule_ = GetComponent<engine::CapsuleCollider>();
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
  // Upright: the character turns only as it chooses to.
  if (auto* rb = body_.get()) rb->SetConstraints(rb->constraints() | engine::RigidbodyConstraints::FreezeRotation);
}

void ThirdPersonCharacter::Update() {
  // A press shows for one frame only, and a frame can pass without a physics step, so it is kept
  // until FixedUpdate reads it.
  if (input_ && input_->jumpPressed()) jumpLatched_ = true;
  if (auto* a = animator.get()) {
    Vector3 v = velocity();
    // Horizontal speed only, so falling does not look like running.
    a->SetFloat("Speed", std::sqrt(v.x * v.x + v.z * v.z));
    a->SetBool("IsGrounded", grounded_);
  }
}

bool ThirdPersonCharacter::CheckGround() const {
  // From the capsule's middle down to just below its bottom.
  Vector3 center = transform()->position();
  float half = 1.f;
  if (auto* c = capsule_.get()) {
    center = transform()->TransformPoint(c->center());
    half = c->ScaledHeight(transform()->lossyScale()) * 0.5f;
  }
  engine::RaycastHit hit;
  engine::Rigidbody* own = rigidbody();
  Vector3 from = center;
  // A capsule 1.8 high after scaling gives half = 0.9, so the ray ends groundCheckDistance below
  // its bottom.
  float left = half + groundCheckDistance;
  for (int i = 0; i < 3 && left > 0.f; ++i) {
    if (!engine().physics().Raycast(from, {0, -1, 0}, left, &hit, groundLayers, false)) return false;
    // Colliders without a rigidbody count as ground too; only the character's own body is stepped
    // past, within three casts.
    if (hit.rigidbody != own) return true;
    from = hit.point + Vector3{0, -0.01f, 0};
    left -= hit.distance + 0.01f;
  }
  return false;
}

void ThirdPersonCharacter::FixedUpdate() {
  engine::Rigidbody* rb = rigidbody();
  if (!rb || rb->isKinematic()) {
    running_ = false;
    return;
  }
  float dt = time().fixedDeltaTime();
  grounded_ = CheckGround();

  engine::Vector2 move = input_ && input_->isActiveAndEnabled() ? input_->move() : engine::Vector2{};
  // A full diagonal (1, 1) has length 1.41 and is cut to 1, so it is no faster than going
  // straight.
  float push = std::min(1.f, move.Length());
  float heading = cameraTransform ? cameraTransform->eulerAngles().y : transform()->eulerAngles().y;
  Vector3 wish = Quaternion::Euler(0, heading, 0) * Vector3{move.x, 0, move.y};
  wish.y = 0;
  wish = wish.Normalized();

  running_ = push > 0.f && ((input_ && input_->runHeld()) || push >= runInputThreshold);
  // Walking scales with the push, so 0.5 gives half of walkSpeed; running uses the full runSpeed
  // however small the push.
  float speed = push <= 0.f ? 0.f : running_ ? runSpeed : walkSpeed * push;
  Vector3 v = rb->velocity();
  Vector3 next{wish.x * speed, v.y, wish.z * speed};
  if (jumpLatched_ && grounded_) next.y = jumpSpeed;
  // Cleared whether or not it was used, so a press in mid-air is not saved for the landing.
  jumpLatched_ = false;
  rb->SetVelocity(next);

  // Without input the character keeps its facing. A wish of (1, 0, 0) gives atan2(1, 0), a heading
  // of 90 degrees, approached by at most turnSpeed * dt per step.
  if (push > 0.f) {
    float target = std::atan2(wish.x, wish.z) * engine::kRad2Deg;
    Quaternion face = Quaternion::Euler(0, target, 0);
    transform()->SetRotation(Quaternion::RotateTowards(transform()->rotation(), face, turnSpeed * dt));
  }
}

}  // namespace character
