#include "game/city/map_panel.h"

#include "game/city/game_manager.h"

namespace city {

void MapPanel::SetPinchZoom(bool /*on*/) {}

}  // namespace city
