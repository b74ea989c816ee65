#include "game/city/tutorial.h"

#include "game/city/game_manager.h"

namespace city {

void Tutorial::MapIconsTutorial() {}

void Tutorial::Tut_FadeOn() {
  GameManager::SetShown(gm.map, false);
  GameManager::SetShown(gm.cashCanvas, true);
  MapIconsTutorial();
}

}  // namespace city
