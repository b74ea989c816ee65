#pragma once
// The countdown bar under a reward pop-up: it drains while the pop-up is up
// and is full again the next time the pop-up appears.
#include "engine/core/behaviour.h"

class PopUpsFillBar : public engine::Behaviour {
 public:
  float time = 0.1f;  // fill lost per second

 protected:
  void Update() override;
  void OnDisable() override;
};
