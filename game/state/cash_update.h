#pragma once
// The HUD cash display: "TotalCoins" as a plain number on the Text of its own
// object, refreshed every frame so it follows every change of the wallet
// within the frame.
#include "engine/core/behaviour.h"

class CashUpdate : public engine::Behaviour {
 public:
  void Update() override;

 private:
  bool warned_ = false;
};
