/*
 * Sums drag steps between frames and writes the sum, scaled, to two axes once a frame.
 */
#include "platform/touch_controls/look_area.h"

#include "engine/app/input.h"

namespace touch_controls {

void LookArea::OnDrag(engine::Vector2 p) {
  moved_ = moved_ + (p - last_);
  last_ = p;
}

void LookArea::OnRelease() {
  moved_ = {};
  if (wrote_) {
    input().SetAxis(horizontalAxis, 0.f);
    input().SetAxis(verticalAxis, 0.f);
    wrote_ = false;
  }
}

void LookArea::Update() {
  if (!pressed_) return;
  if (!IsReachable()) {
    PointerUp();
    return;
  }
  const float scale = unitsPerAxis > 0.f ? 1.f / unitsPerAxis : 0.f;
  input().SetAxis(horizontalAxis, moved_.x * scale);
  input().SetAxis(verticalAxis, moved_.y * scale);
  // Cleared once written, so each step counts once and a finger held still writes 0 next frame.
  moved_ = {};
  wrote_ = true;
}

}  // namespace touch_controls
