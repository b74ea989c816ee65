#pragma once
// The look-around area: a finger dragged across it turns the camera. Each
// frame it writes the distance dragged since the last one to "Mouse X" and
// "Mouse Y" (canvas units over unitsPerAxis; dragging up looks up), and 0
// once the finger lifts, so the camera stops with the finger.
#include <string>

#include "platform/touch_controls/touch_control.h"

namespace touch_controls {

class LookArea : public TouchControl {
 public:
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float unitsPerAxis = 10.f;

  void Update() override;

 protected:
  void OnPress(engine::Vector2 p) override { last_ = p; }
  void OnDrag(engine::Vector2 p) override;
  void OnRelease() override;

 private:
  engine::Vector2 last_, moved_;
  bool wrote_ = false;
};

}  // namespace touch_controls
