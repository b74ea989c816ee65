#include "platform/touch_controls/steering_wheel.h"

#include <cmath>

#include "engine/app/input.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace touch_controls {

namespace mathf = engine::mathf;

float SteeringWheel::PointAngle(engine::Vector2 p) const {
  engine::Vector2 d = p - Center();
  // Clockwise from straight up, as a driver turns a wheel.
  return std::atan2(d.x, d.y) * engine::kRad2Deg;
}

void SteeringWheel::OnPress(engine::Vector2 p) { grabAngle_ = PointAngle(p); }

void SteeringWheel::OnDrag(engine::Vector2 p) {
  float now = PointAngle(p);
  // Followed step by step, so the wheel can turn past half a turn.
  angle_ = mathf::Clamp(angle_ + mathf::DeltaAngle(grabAngle_, now), -maxAngle, maxAngle);
  grabAngle_ = now;
}

void SteeringWheel::TurnTo(float degrees) {
  if (pressed_) angle_ = mathf::Clamp(degrees, -maxAngle, maxAngle);
}

void SteeringWheel::Update() {
  if (pressed_ && !IsReachable()) PointerUp();
  float before = angle_;
  if (!pressed_) angle_ = mathf::MoveTowards(angle_, 0.f, returnSpeed * time().deltaTime());
  transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, -angle_));
  // Quiet while centred and let go, so keys and sticks keep the axis.
  if (pressed_ || angle_ != 0.f || before != 0.f) input().SetAxis(axisName, output());
}

}  // namespace touch_controls
