#include "game/presentation/character_anim.h"

#include "engine/media/animator.h"

void CharacterAnim::Awake() {
  const RaceOutcome outcome = raceOutcome ? raceOutcome() : RaceOutcome::None;
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  if (outcome == RaceOutcome::Defeat) {
    animator->controller = Defeated;
  } else if (outcome == RaceOutcome::Victory) {
    animator->controller = Victory;
  }
}
