/*
 * Writes a button, an axis or both from one held flag, again each frame until release puts them
 * back.
 */
#include "platform/touch_controls/touch_button.h"

#include "engine/app/input.h"

namespace touch_controls {

void TouchButton::Write(bool held) {
  if (!buttonName.empty()) input().SetButton(buttonName, held);
  if (!axisName.empty()) input().SetAxis(axisName, held ? axisValue : 0.f);
}

void TouchButton::Update() {
  if (!pressed_) return;
  if (!IsReachable()) {
    PointerUp();
    return;
  }
  Write(true);
}

}  // namespace touch_controls
