#pragma once
// The enlarged map's picture under the finger: a drag pans the map (the
// minimap's drag, every frame while the finger is held away from where it
// went down), a tap (down and up without moving) taps the map's icons. The
// small map answers nothing; its enlarge button opens it.
#include "engine/core/math.h"
#include "platform/touch_controls/touch_control.h"

class MapTouchArea : public touch_controls::TouchControl {
 public:
  // Canvas units a finger may wander and still tap.
  static constexpr float kTapSlop = 12.f;

  void Update() override;

 protected:
  void OnPress(engine::Vector2 canvasPoint) override;
  void OnDrag(engine::Vector2 canvasPoint) override;
  void OnRelease() override;

 private:
  // 0..1 over the picture, from its lower-left corner.
  engine::Vector2 ToViewport(engine::Vector2 canvasPoint) const;
  bool Enlarged() const;
  engine::Vector2 start_, current_;
  bool moved_ = false;
};

// A zoom button of the map, held: the map zooms while it is pressed; a
// quick tap zooms one step.
class MapZoomButton : public touch_controls::TouchControl {
 public:
  bool zoomIn = true;
  static constexpr float kTapSeconds = 0.25f;

 protected:
  void OnPress(engine::Vector2) override;
  void OnRelease() override;

 private:
  double pressedAt_ = 0;
};
