#pragma once
// Tap-to-route on the map (on the minimap's object): a tap on a place's icon
// routes there -- the route along the roads, the icon in the route's
// highlight slot, the place's name (its MarkerTxt) as the objective line and
// on the map; a tap on another icon moves the route; the same icon again
// turns it off. A tap on empty map, or on an icon that is not a place (the
// player, a car), does nothing.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}
namespace minimap {
class MinimapItem;
}
class PathDrawer;

class MapMarker : public engine::Behaviour {
 public:
  engine::Ref<minimap::MinimapItem> marker;          // the icon just tapped
  engine::Ref<minimap::MinimapItem> previousMarker;  // the icon the route leads to
  int tapCount = 0;
  engine::Vector3 lastTapPosition{};
  // The map's own line for the place's name, and the guide line on the
  // ground; either may be left unwired.
  engine::Ref<engine::Text> placeName;
  engine::Ref<PathDrawer> guideLine;

  void OnClickInMinimapRendererArea(engine::Vector3 world, minimap::MinimapItem* item);
  // Turns the route off (as tapping its icon again does).
  void ClearRoute();

  void Start() override;
  void OnDestroy() override;

 private:
  void RouteTo(minimap::MinimapItem& item);
  void ShowName(const std::string& name);
  int token_ = 0;
  bool listening_ = false;
};
