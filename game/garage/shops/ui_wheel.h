#pragma once
// One wheel button of the garage's wheel class. A press puts the wheel on
// the car to look at; a wheel the car owns is kept (and saved), one it does
// not shows the shared buy button. The wheel bought in the customization
// lesson is charged and fitted, but the lesson takes it back from the
// owned list.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace vehicle_customization {
class CustomizationManager;
}

class UI_Wheel : public engine::Behaviour {
 public:
  engine::Ref<vehicle_customization::CustomizationManager> handler;
  int wheelNo = 0;
  int wheel_Index = 0;
  int car_Index = 0;
  int price = 0;

  void OnClick();
  void Buy();

 protected:
  void OnEnable() override;
};
