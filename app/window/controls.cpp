/*
 * Turns one frame's keys, mouse drag and gamepad into the axes and buttons the game reads, and
 * works out how long a frame should take. MapControls adds the devices up for each axis before
 * clamping, so none takes precedence and the result stays in -1..1. Nothing is remembered between
 * frames.
 */
#include "app/window/controls.h"

#include <algorithm>
#include <cmath>

namespace window {

namespace {
// With a dead zone of 0.2 a tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign puts the
// direction back.
float DeadZone(float v) {
  if (std::fabs(v) < kStickDeadZone) return 0.f;
  // Rescaled so the axis still reaches full tilt and starts from zero.
  float s = (std::fabs(v) - kStickDeadZone) / (1.f - kStickDeadZone);
  return std::copysign(std::min(s, 1.f), v);
}
float Clamp1(float v) { return std::clamp(v, -1.f, 1.f); }
}  // namespace

AxisValues MapControls(const ControlState& s) {
  AxisValues a;
  float keysX = (s.right ? 1.f : 0.f) - (s.left ? 1.f : 0.f);
  float keysY = (s.up ? 1.f : 0.f) - (s.down ? 1.f : 0.f);
  a.horizontal = Clamp1(keysX + DeadZone(s.leftStickX));
  a.vertical = Clamp1(keysY + DeadZone(s.leftStickY) + s.rightTrigger - s.leftTrigger);
  // Ten pixels of drag in one frame already reach 1; the clamp cuts off the rest.
  a.mouseX = Clamp1(s.dragDx / kMousePixelsPerUnit + DeadZone(s.rightStickX) * kLookStickScale);
  // Dragging up looks up: the window's y grows downwards.
  a.mouseY = Clamp1(-s.dragDy / kMousePixelsPerUnit + DeadZone(s.rightStickY) * kLookStickScale);
  a.run = s.shift || s.padRun;
  a.jump = s.space || s.padJump;
  a.brake = s.space || s.padBrake;
  return a;
}

double FrameBudgetSeconds(int targetFrameRate, int vSyncCount) {
  if (vSyncCount > 0) return 0.0;
  int fps = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
  return 1.0 / fps;
}

const std::vector<std::pair<std::string, std::string>>& ControlsHelp() {
  static const std::vector<std::pair<std::string, std::string>> lines = {
      {"Mouse", "Touch: click buttons, drag sliders and lists, type into fields"},
      {"Mouse drag", "Look around"},
      {"W A S D / arrows", "Walk, drive and steer"},
      {"Shift", "Run"},
      {"Space", "Jump / brake"},
      {"Escape", "Pause and resume; the exit question on the main menu"},
      {"F11", "Full screen"},
      {"F1", "This help"},
      {"Gamepad", "Left stick move, right stick look, triggers drive, A jump, B brake, X run, Start pause"},
  };
  return lines;
}

}  // namespace window
