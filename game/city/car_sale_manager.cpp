#include "game/city/car_sale_manager.h"

void CarSaleManager::Awake() {
  if (!instance) instance = this;
}
void CarSaleManager::OnEnable() {}
void CarSaleManager::OnDestroy() {}
void CarSaleManager::ChangeSliderValue() {}
void CarSaleManager::SetPriceBtn() {}
