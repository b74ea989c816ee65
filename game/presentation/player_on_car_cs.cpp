/*
 * Runs a timed gesture as a coroutine started on enabling, while Update blends the arm's rig in.
 * With the default delay the head turns at 1 second, the thumb rises at 1.5 and both go back at
 * 2.5.
 */
#include "game/presentation/player_on_car_cs.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/media/animator.h"
#include "platform/ik/hand_rig.h"

void PlayerOnCar_CS::OnEnable() { StartCoroutine(LookAndThumbsUp()); }

engine::Routine PlayerOnCar_CS::LookAndThumbsUp() {
  co_await engine::Wait(timeToLook);
  if (engine::Animator* head = look.get()) {
    head->SetEnabled(true);
    head->SetBool("IsHeadBack", false);
  }
  co_await engine::Wait(0.5);
  isThumbsUp = true;
  if (engine::Animator* arm = thumbsUp.get()) {
    arm->SetEnabled(true);
    arm->SetBool("IsThumbBack", false);
  }
  co_await engine::Wait(1.0);
  if (engine::Animator* head = look.get()) head->SetBool("IsHeadBack", true);
  if (engine::Animator* arm = thumbsUp.get()) arm->SetBool("IsThumbBack", true);
  // The weight drops at once, and the flag falls before Update can raise it again.
  if (ik::HandRig* rig = thumbRig.get()) rig->weight = 0.f;
  isThumbsUp = false;
}

void PlayerOnCar_CS::Update() {
  ik::HandRig* rig = thumbRig.get();
  if (!isThumbsUp || !rig || rig->weight >= 1.f) return;
  rig->weight = std::min(1.f, rig->weight + time().deltaTime());
}
