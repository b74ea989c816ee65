#pragma once
// The map panel: the small minimap the player enlarges into the full map,
// pans and zooms, the icons of the city's places on it, and the HUD around
// it, which goes while the map is enlarged and comes back when it shrinks.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace minimap {
class MinimapRoute;
}

namespace city {

class MapPanel : public Feature {
 public:
  using Feature::Feature;

  bool isMapSizeInc = false;  // the map is enlarged
  // The minimap's global marker size when the scene started, restored when
  // the enlarged map closes.
  float currentMapItemMultiplier = 1.f;

  // The icons of the city's places; the early lessons hide them.
  std::vector<engine::Ref<engine::SceneObject>> mapIconsOff;
  // The route drawing, the map's camera view and the player's marker.
  engine::Ref<minimap::MinimapRoute> minimapRoutes;
  engine::Ref<engine::SceneObject> minimapRenderer;
  engine::Ref<engine::SceneObject> mapMarker;

  // Restores the HUD after the map panel was toggled: an enlarged map hides
  // the HUD of whoever is shown (player or car), the banner and the wallet;
  // a shrunk one brings them back (the banner only when it has something to
  // say), except during the map lesson, whose own sequence does. Either way
  // it tells the other features (MapPanelToggled).
  void CheckUI();
};

}  // namespace city
