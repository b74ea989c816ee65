/*
 * Chooses the animator's controller once, on waking, by calling a hook kept in the engine's
 * services, so the hook must be set before this object wakes.
 */
#include "game/presentation/character_anim.h"

#include "engine/core/engine.h"
#include "engine/media/animator.h"

namespace {
struct RaceOutcomeHook {
  std::function<RaceOutcome()> fn;
};
}  // namespace

std::function<RaceOutcome()>& CharacterAnim::raceOutcome(engine::Engine& engine) {
  return engine.services().State<RaceOutcomeHook>().fn;
}

void CharacterAnim::Awake() {
  const auto& hook = raceOutcome(engine());
  const RaceOutcome outcome = hook ? hook() : RaceOutcome::None;
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  // With no outcome the animator keeps the controller it already has.
  if (outcome == RaceOutcome::Defeat) {
    animator->controller = Defeated;
  } else if (outcome == RaceOutcome::Victory) {
    animator->controller = Victory;
  }
}
