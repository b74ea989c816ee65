/*
 * Turns a held finger's position into two axis values: a press, drag or HoldAt goes through
 * Follow, which stores the clamped offset, moves the handle and writes the axes, and Update writes
 * them again each frame while held.
 */
#include "platform/touch_controls/joystick.h"

#include "engine/app/input.h"
#include "engine/ui/rect_transform.h"

namespace touch_controls {

using engine::Vector2;

Vector2 Joystick::output() const {
  if (value_.Length() < deadZone) return {};
  return {value_.x * horizontalMoveScale, value_.y * verticalMoveScale};
}

bool Joystick::HoldAt(Vector2 v) {
  if (!pressed_ && !PointerDown(Center())) return false;
  Follow(Center() + v * radius);
  return true;
}

void Joystick::Follow(Vector2 canvasPoint) {
  Vector2 d = radius > 0.f ? (canvasPoint - Center()) * (1.f / radius) : Vector2{};
  float len = d.Length();
  // Scaled back to the circle's edge with its direction kept: an offset of (3, 4) radii becomes
  // (0.6, 0.8).
  if (len > 1.f) d = d * (1.f / len);
  value_ = d;
  if (auto* h = handle.get()) h->anchoredPosition = value_ * radius;
  Write();
}

void Joystick::Write() {
  Vector2 out = output();
  input().SetAxis(horizontalAxis, out.x);
  input().SetAxis(verticalAxis, out.y);
}

void Joystick::OnRelease() {
  value_ = {};
  if (auto* h = handle.get()) h->anchoredPosition = {};
  Write();
}

void Joystick::Update() {
  if (!pressed_) return;
  if (!IsReachable()) {
    PointerUp();
    return;
  }
  Write();
}

}  // namespace touch_controls
