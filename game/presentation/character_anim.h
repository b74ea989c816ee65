#pragma once
// The figure at the end of a race: he takes the defeated or the victory
// animation from how the race went.
#include <functional>
#include <string>

#include "engine/core/behaviour.h"

enum class RaceOutcome { None, Defeat, Victory };

class CharacterAnim : public engine::Behaviour {
 public:
  std::string Defeated;  // animator controllers
  std::string Victory;

  // How the last race of `engine` ended, as the racing kit reports it (it
  // sets the hook); unset reads None.
  static std::function<RaceOutcome()>& raceOutcome(engine::Engine& engine);

  void Awake() override;
};
