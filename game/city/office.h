#pragma once
// The dealership's office: the computer at the desk (the camera flies to
// its screen, the list of owned cars), putting a parked car on sale or
// taking it off, and the office name on the sign.
#include "game/city/city_feature.h"

namespace city {

class Office : public Feature {
 public:
  using Feature::Feature;

  void UseComputerBtn();
  void ComputerPanelOn();
  void OwnedCarsBtn();
  void ComputerPanelBackBtn();
  void PutItOnSaleButton();
  void RemoveItFromSale();
  void EditOfcNameBtn();
  void Tut_AfterOfcNameCutScene();
  void Call_Tut_AfterOfcNameCutScene();
};

}  // namespace city
