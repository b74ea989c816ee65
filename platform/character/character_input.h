#pragma once
// The input component of the third-person character: the one place that
// reads the player's on-foot controls from the engine's Input each frame --
// axes "Horizontal"/"Vertical" (move), "Mouse X"/"Mouse Y" (look, a camera
// drag), buttons "Jump" and "Run" -- and hands them to the character and its
// camera. It also records which controls have been used, and raises an event
// for each, so a tutorial can watch the player learn them:
//
//   auto* in = player->GetComponent<character::CharacterInput>();
//   in->onMove.AddListener([](engine::Vector2 v) { ... });   // each frame with movement
//   in->onLook.AddListener([](engine::Vector2 d) { ... });   // each frame with a camera drag
//   in->onJump.AddListener([] { ... });                       // each jump press
//
// Disabled, it reports no input at all (the character stands, the camera
// holds still).
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace character {

class CharacterInput : public engine::Behaviour {
 public:
  // Inputs smaller than this count as none.
  float deadZone = 0.05f;

  // This frame's values.
  engine::Vector2 move() const { return move_; }   // x right, y forward, each -1..1
  engine::Vector2 look() const { return look_; }   // "Mouse X", "Mouse Y"
  bool jumpPressed() const { return jump_; }       // went down this frame
  bool runHeld() const { return run_; }

  // What the player has used since the last Reinitialize.
  bool usedMove = false;
  bool usedLook = false;
  bool usedJump = false;
  bool usedRun = false;
  float maxForward = 0.f;  // the largest forward push seen

  engine::Event<engine::Vector2> onMove;
  engine::Event<engine::Vector2> onLook;
  engine::Event<> onJump;
  engine::Event<> onRun;

  // Forgets the usage record and this frame's values.
  void Reinitialize();

  void Update() override;

 protected:
  void OnDisable() override;

 private:
  engine::Vector2 move_, look_;
  bool jump_ = false, run_ = false;
};

}  // namespace character
