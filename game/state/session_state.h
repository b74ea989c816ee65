#pragma once
// What one game remembers between its scenes without storing it: values the
// game keeps for as long as it runs but never writes to the preference
// store. It belongs to the engine (a second game in one process starts with
// its own), and it survives every scene load of that engine.
#include "engine/core/engine.h"

struct SessionState {
  // Failed parking attempts since the skip offer was last shown.
  int lvlFailAttempt = 0;
  // The control choice the settings last read from "SteerControl", as the
  // challenge modes read it.
  int controllerIndex = 0;

  static SessionState& Of(engine::Engine& engine) { return engine.services().State<SessionState>(); }
};
