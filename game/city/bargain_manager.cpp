#include "game/city/bargain_manager.h"

void BargainManager::Awake() {
  if (!instance) instance = this;
}
void BargainManager::OnDestroy() {}
void BargainManager::ChangeSliderValue() {}
