#include "game/city/office.h"

namespace city {
void Office::UseComputerBtn() {}
void Office::ComputerPanelOn() {}
void Office::OwnedCarsBtn() {}
void Office::ComputerPanelBackBtn() {}
void Office::PutItOnSaleButton() {}
void Office::RemoveItFromSale() {}
void Office::EditOfcNameBtn() {}
void Office::Tut_AfterOfcNameCutScene() {}
void Office::Call_Tut_AfterOfcNameCutScene() {}
}  // namespace city
