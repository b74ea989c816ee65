#pragma once
// Loads "MainMenu" through the loading manager as soon as its scene starts.
#include "engine/core/behaviour.h"

class StartLoading : public engine::Behaviour {
 protected:
  void Start() override;
};
