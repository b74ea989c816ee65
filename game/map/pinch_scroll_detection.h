#pragma once
// The map's zoom, on the map's picture (minimapRenderer): the mouse wheel,
// two fingers spread or pinched, and the map's zoom buttons held. The zoom is
// the map camera's field of view, kept within 20..500; the place icons and
// the route line thicken as the map zooms out (AdjustMinimapIcons).
//
// During the map lesson the first zoom in and the first zoom out each move
// the lesson on a second later, freezing the zoom (speed 0) until the next
// step gives it back; the zoom out works only once the zoom-in step is done.
//
// It works only while enabled and the map is enlarged; the map panel
// enables it (Map_PinchScrollOn) and the lesson switches it off and on.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace minimap {
class MinimapCamera;
}

class PinchScrollDetection : public engine::Behaviour {
 public:
  static constexpr float kMinFieldOfView = 20.f;
  static constexpr float kMaxFieldOfView = 500.f;
  // A wheel notch counts as this much scroll, a held zoom button this much
  // a second, a tap on one this much (each times `speed`).
  static constexpr float kScrollPerNotch = 120.f;
  static constexpr float kButtonPerSecond = 8000.f;
  static constexpr float kButtonTap = 1200.f;

  // Zoom per unit of scroll or pixel of pinch; the lesson sets 0 (frozen)
  // and 0.2.
  float speed = 0.01f;
  // The fingers' distance on the frame before; 0: no sample yet.
  float prevMagnitude = 0.f;
  int touchCount = 0;
  // The camera zoomed; null: the minimap's current one.
  engine::Ref<minimap::MinimapCamera> minimapCamera;
  bool oneTimeTut_ZoomIn = false;

  // The wheel turned over the map (notches, up is positive: zooms in).
  void Scroll(float notches);
  // A zoom button tapped: one step in or out.
  void ZoomStep(bool in);
  // Changes the field of view by `increment` (negative zooms in).
  void CameraZoom(float increment);
  void AdjustMinimapIcons();

  float fieldOfView() const;
  void Update() override;

 private:
  minimap::MinimapCamera* Camera() const;
  bool Working() const;
};
