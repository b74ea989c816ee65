#pragma once
// The map panel: the small minimap the player enlarges into the full map,
// pans and zooms.
#include "engine/core/math.h"
#include "game/city/city_feature.h"

namespace city {

class MapPanel : public Feature {
 public:
  using Feature::Feature;

  bool isMapSizeInc = false;  // the map is enlarged
  bool isMapZoomIn = false;   // a zoom button is held
  bool isMapZoomOut = false;
  // The minimap's global marker size when the scene started, restored when
  // the enlarged map closes.
  float currentMapItemMultiplier = 1.f;
  engine::Vector3 lastMapCamPos;

  // Lets the map's pinch zoom work, or not.
  void SetPinchZoom(bool on);
};

}  // namespace city
