#pragma once
// The map panel: the small minimap the player enlarges into the full map,
// pans and zooms, the icons of the city's places on it, and the HUD around
// it, which goes while the map is enlarged and comes back when it shrinks.
//
// Enlarging (MapBtn, the map's "+") remembers where the map camera was,
// takes the camera control away from the player and grows the panel over
// the screen; shrinking (MapBtn again, the map's "X") gives control back,
// brings the map camera back over the player (however far it was panned),
// and restores the icons' size, the route's width and the marker size of
// the scene's start. A drag on the enlarged map pans it while isMapMoving;
// the zoom buttons zoom while held (PinchScrollDetection on the map's
// picture does the zooming).
//
// The map lesson's hints run while "Tut_Map" is not set, each at most once
// per visit: open the map, swipe it, zoom in, zoom out, touch an icon (twice),
// close the map.
#include <vector>

#include "engine/core/event_bus.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/city/city_feature.h"

namespace minimap {
class MinimapCamera;
class MinimapRoute;
}  // namespace minimap
class PinchScrollDetection;

namespace city {

class MapPanel : public Feature {
 public:
  using Feature::Feature;
  ~MapPanel() override;

  // The icons' size on the small map, and the route line's width there.
  static constexpr float kSmallIconSize = 5.f;
  static constexpr float kSmallRouteWidth = 4.f;
  static constexpr float kMapFieldOfView = 60.f;
  // Camera pan per world unit of drag and second.
  static constexpr float kDragPanRate = 10.f;

  bool isMapSizeInc = false;  // the map is enlarged
  bool isMapZoomIn = false;   // the last zoom went in (or the zoom-in button is held)
  bool isMapZoomOut = false;
  bool isMapMoving = true;    // a drag pans the map
  // The minimap's global marker size when the scene started, restored when
  // the enlarged map closes.
  float currentMapItemMultiplier = 1.f;
  // The map camera's pan when the map was enlarged.
  engine::Vector3 lastMapCamPos{};
  // The map lesson's one-shot guards: the swipe hint shown, the swipe done.
  bool OnetimeSwipeTxt = false;
  bool oneTimeTut_Swipe = false;

  // The icons of the city's places; the early lessons hide them.
  std::vector<engine::Ref<engine::SceneObject>> mapIconsOff;
  // The route drawing, the map's camera view and the player's marker.
  engine::Ref<minimap::MinimapRoute> minimapRoutes;
  engine::Ref<engine::SceneObject> minimapRenderer;
  engine::Ref<engine::SceneObject> mapMarker;
  engine::Ref<engine::SceneObject> mapIncreaseBtn;

  // ---- handlers
  // The enlarge and close buttons: toggles the enlarged map.
  void MapBtn();
  // Restores the HUD after the map panel was toggled: an enlarged map hides
  // the HUD of whoever is shown (player or car), the banner and the wallet;
  // a shrunk one brings them back (the banner only when it has something to
  // say), except during the map lesson, whose own sequence does. Either way
  // it tells the other features (MapPanelToggled).
  void CheckUI();
  void ZoomInDown();
  void ZoomInUp();
  void ZoomOutDown();
  void ZoomOutUp();
  // Whether a zoom button is held now.
  bool zoomInHeld() const { return zoomInHeld_; }
  bool zoomOutHeld() const { return zoomOutHeld_; }
  // A drag over the enlarged map, from `start` to `current` (ground points).
  void OnDragInMinimapRendererArea(engine::Vector3 start, engine::Vector3 current);
  // The pinch zoom on, once the tutorial is over.
  void Map_PinchScrollOn();

  // ---- the map lesson's steps
  void Tut_SwipeTxtOn();
  void tut_MapCancelBtnOff();
  void Tut_MapSwipeOff();
  void Tut_SwipeTxtOff();
  void Tut_ZoomInHandOn();
  void Tut_ZoomOutHandOn();
  void Tut_ClockOnIcon();
  void Tut_CloseMapHandOn();
  // The lesson is open: "Tut_Map" is not set.
  bool InLesson() const;

  // The map camera the minimap shows now, and the map's zoom.
  minimap::MinimapCamera* MapCamera() const;
  PinchScrollDetection* PinchScroll() const;
  // Icons on the map for the cars the player has on sale.
  void ShowCarsOnSale();
  // Listens to the listings for the rest of the visit (city start).
  void Listen();

 private:
  void Layout(bool enlarged);
  void CameraControl(bool on);
  bool zoomInHeld_ = false, zoomOutHeld_ = false;
  // The panel's place in the HUD's corner, read on the first enlarge.
  bool layoutKnown_ = false;
  engine::Vector2 smallAt_{};
  std::vector<engine::EventBus::Subscription> subscriptions_;
};

}  // namespace city
