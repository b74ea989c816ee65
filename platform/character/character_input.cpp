/*
 * Samples the controls once a frame and stores all the values before raising the first event, so a
 * listener that reads this component sees the complete frame.
 */
#include "platform/character/character_input.h"

#include <cmath>

#include "engine/app/input.h"

namespace character {

void CharacterInput::Reinitialize() {
  usedMove = usedLook = usedJump = usedRun = false;
  maxForward = 0.f;
  move_ = look_ = {};
  jump_ = run_ = false;
}

// Clears what the last Update left, which would otherwise stay readable; the usage record is kept.
void CharacterInput::OnDisable() {
  move_ = look_ = {};
  jump_ = run_ = false;
}

void CharacterInput::Update() {
  const engine::Input& in = input();
  // At 0.05, an input of 0.04 becomes 0 while 0.05 and -0.3 pass unchanged, without rescaling.
  auto dead = [this](float v) { return std::fabs(v) < deadZone ? 0.f : v; };
  move_ = {dead(in.GetAxis("Horizontal")), dead(in.GetAxis("Vertical"))};
  look_ = {dead(in.GetAxis("Mouse X")), dead(in.GetAxis("Mouse Y"))};
  jump_ = in.GetButtonDown("Jump");
  run_ = in.GetButton("Run");

  if (move_.x != 0.f || move_.y != 0.f) {
    usedMove = true;
    if (move_.y > maxForward) maxForward = move_.y;
    onMove.Invoke(move_);
  }
  if (look_.x != 0.f || look_.y != 0.f) {
    usedLook = true;
    onLook.Invoke(look_);
  }
  if (jump_) {
    usedJump = true;
    onJump.Invoke();
  }
  if (run_) {
    usedRun = true;
    onRun.Invoke();
  }
}

}  // namespace character
