#pragma once
// One spoiler button of the garage's spoiler class. A press fits the
// spoiler to look at; a spoiler the car owns is kept (and saved) and is the
// one the car leaves with, one it does not shows the shared buy button.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace vehicle_customization {
class CustomizationManager;
}

class UI_Spoiler : public engine::Behaviour {
 public:
  // Children of a spoiler button: the price label is the fourth.
  static constexpr int kPriceChild = 3;

  engine::Ref<vehicle_customization::CustomizationManager> handler;
  int index_ = 0;
  int spolier_Index = 0;
  int car_Index = 0;
  int price = 0;

  void Upgrade();
  void Buy();

 protected:
  void OnEnable() override;
};
