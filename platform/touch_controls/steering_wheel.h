#pragma once
// The on-screen steering wheel. The finger turns it about the widget's
// centre; the angle (degrees, clockwise positive, within +-maxAngle) gives
// the steering `axisName` = angle / maxAngle each frame. Let go, it turns
// back to the middle at returnSpeed degrees per second. The widget's own
// Transform is rotated to the angle so the wheel is drawn turned.
#include <string>

#include "platform/touch_controls/touch_control.h"

namespace touch_controls {

class SteeringWheel : public TouchControl {
 public:
  std::string axisName = "Horizontal";
  float maxAngle = 180.f;
  float returnSpeed = 400.f;

  float angle() const { return angle_; }
  float output() const { return maxAngle > 0.f ? angle_ / maxAngle : 0.f; }
  // Turns the wheel to `degrees` as a finger would (press first).
  void TurnTo(float degrees);

  void Update() override;

 protected:
  void OnPress(engine::Vector2 p) override;
  void OnDrag(engine::Vector2 p) override;

 private:
  float PointAngle(engine::Vector2 p) const;
  float angle_ = 0.f;
  float grabAngle_ = 0.f;   // finger's angle when it went down
  float startAngle_ = 0.f;  // wheel's angle when it went down
};

}  // namespace touch_controls
