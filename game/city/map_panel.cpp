#include "game/city/map_panel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/events/game_events.h"
#include "platform/minimap/minimap_route.h"

namespace city {

namespace {

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void MapPanel::CheckUI() {
  const bool playerShown = GameManager::IsShown(gm.player);
  const bool carShown = GameManager::IsShown(gm.car);
  if (isMapSizeInc) {
    gm.engine().events().Publish(game_events::MapPanelToggled{true});
    if (playerShown)
      GameManager::SetShown(gm.fp_Canvas, false);
    else if (carShown)
      GameManager::SetShown(gm.car_canvas, false);
    GameManager::SetShown(gm.instructionPanel, false);
    GameManager::SetShown(gm.cashCanvas, false);
    return;
  }
  gm.engine().events().Publish(game_events::MapPanelToggled{false});
  // During the map lesson its own sequence brings the HUD back.
  if (!gm.tutorial().Done(Lesson::Map)) return;
  if (playerShown)
    GameManager::SetShown(gm.fp_Canvas, true);
  else if (carShown)
    GameManager::SetShown(gm.car_canvas, true);
  GameManager::SetShown(gm.cashCanvas, true);
  if (gm.instructionText && !IsBlank(gm.instructionText->text())) GameManager::SetShown(gm.instructionPanel, true);
}

}  // namespace city
