/*
 * Turns taps on minimap icons into a single route that can be switched on, moved and switched off.
 * The state is previousMarker: null means no route, otherwise it is the item the route leads to.
 * Start subscribes to the map's clicks, and the handler picks RouteTo or ClearRoute by comparing
 * the tapped item with that state. What RouteTo sets on the route, highlight, guide line and name
 * texts, ClearRoute has to undo. Until Tut_Map is set, the same taps also move the lesson's hints
 * along.
 */
#include "game/map/map_marker.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/tutorial.h"
#include "game/map/marker_txt.h"
#include "game/map/path_drawer.h"
#include "game/state/keys.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"

namespace {
// The map's close button, which the lesson points at once the route is off.
constexpr int kCloseButton = 14;
}  // namespace

void MapMarker::Start() {
  auto* map = GetComponent<minimap::Minimap>();
  if (!map) {
    log().Error("MapMarker: no minimap beside it; taps on the map route nowhere");
    return;
  }
  // The listener keeps a Ref and tests it on each click instead of capturing a bare this.
  engine::Ref<MapMarker> self(this);
  token_ = map->onClick.AddListener([self](engine::Vector3 at, minimap::MinimapItem* item) {
    if (MapMarker* m = self.get()) m->OnClickInMinimapRendererArea(at, item);
  });
  listening_ = true;
}

void MapMarker::OnDestroy() {
  // Start may have ended without subscribing, and token_ means nothing then.
  if (!listening_) return;
  if (auto* map = GetComponent<minimap::Minimap>()) map->onClick.RemoveListener(token_);
  listening_ = false;
}

void MapMarker::OnClickInMinimapRendererArea(engine::Vector3 world, minimap::MinimapItem* item) {
  // Counted before the filter below, so taps on empty map are recorded too.
  ++tapCount;
  lastTapPosition = world;
  // Empty map, or an icon that names no place (the player, a car).
  if (!item || !item->GetComponent<MarkerTxt>()) return;
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  city::Tutorial& lesson = gm->tutorial();
  const bool inLesson = !keys::IsSet(prefs(), keys::Tut_Map);
  marker = item;
  minimap::MinimapItem* routed = previousMarker.get();
  if (!routed) {
    RouteTo(*item);
    if (inLesson) {
      GameManager::SetShown(lesson.tut_TouchIconTxt, false);
      GameManager::SetShown(lesson.tut_TurnOffTxt, true);
    }
    return;
  }
  // Places are compared by object name, not by pointer, so tapping a second item with the same
  // name turns the route off.
  if (routed->gameObject()->name() != item->gameObject()->name()) {
    RouteTo(*item);
    return;
  }
  ClearRoute();
  if (inLesson) {
    GameManager::SetShown(lesson.tut_TurnOffTxt, false);
    GameManager::SetShown(lesson.tut_TouchIconHand, false);
    // Index 14 needs at least 15 children; with fewer, the button is skipped and the other hints
    // still appear.
    if (gm->map && kCloseButton < gm->map->childCount()) gm->map->GetChild(kCloseButton)->SetActive(true);
    GameManager::SetShown(lesson.tut_CloseMapPanel, true);
    gm->mapPanel().Tut_CloseMapHandOn();
  }
}

// The item must carry a MarkerTxt, as its text is read at the end; the click handler checks this
// first.
void MapMarker::RouteTo(minimap::MinimapItem& item) {
  GameManager* gm = GameManager::Instance(engine());
  previousMarker = &item;
  if (auto* route = gm ? gm->mapPanel().minimapRoutes.get() : nullptr) {
    route->SetDestination(item.transform());
    route->StartRoute();
  }
  if (auto* map = GetComponent<minimap::Minimap>()) map->SetHighlight(minimap::kRouteHighlightSlot, &item);
  if (PathDrawer* line = guideLine.get()) {
    line->destination = item.transform();
    line->Draw();
  }
  ShowName(item.GetComponent<MarkerTxt>()->txt);
}

void MapMarker::ClearRoute() {
  GameManager* gm = GameManager::Instance(engine());
  // With this empty, the next tap on the same place starts a route again.
  previousMarker.reset();
  if (auto* route = gm ? gm->mapPanel().minimapRoutes.get() : nullptr) route->SetDestination(nullptr);
  if (auto* map = GetComponent<minimap::Minimap>()) map->ClearHighlight(minimap::kRouteHighlightSlot);
  if (PathDrawer* line = guideLine.get()) {
    line->destination.reset();
    line->Stop();
  }
  ShowName("");
}

// An empty name blanks both texts; either one may be absent.
void MapMarker::ShowName(const std::string& name) {
  GameManager* gm = GameManager::Instance(engine());
  if (gm && gm->instructionText) gm->instructionText->SetText(name);
  if (engine::Text* t = placeName.get()) t->SetText(name);
}
