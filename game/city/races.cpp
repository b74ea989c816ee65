#include "game/city/races.h"

#include "game/city/game_manager.h"

namespace city {

void Races::ShowParkingSelection() { GameManager::SetShown(gm.parkingSelectionPanel, true); }

void Races::ShowStuntSelection() { GameManager::SetShown(gm.stuntSelectionPanel, true); }

}  // namespace city
