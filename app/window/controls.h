#pragma once
// What the desktop's keys, mouse and gamepad mean to the game: the named
// axes and buttons a phone's on-screen joystick and buttons would feed.
#include <string>
#include <vector>

namespace window {

struct ControlState {
  // Keyboard.
  bool left = false, right = false, up = false, down = false;  // WASD or arrows
  bool shift = false, space = false;
  // Mouse drag this frame (pixels, +y down as the window counts them), only
  // while a drag that did not start on a widget is under way.
  float dragDx = 0, dragDy = 0;
  // Gamepad, sticks in -1..1 with +y up.
  float leftStickX = 0, leftStickY = 0;
  float rightStickX = 0, rightStickY = 0;
  float rightTrigger = 0, leftTrigger = 0;  // 0..1
  bool padJump = false, padRun = false, padBrake = false;
};

struct AxisValues {
  float horizontal = 0, vertical = 0;
  float mouseX = 0, mouseY = 0;
  bool run = false, jump = false, brake = false;
};

// Sticks closer to centre than this read as centred.
constexpr float kStickDeadZone = 0.2f;
// Pixels of mouse movement per unit of "Mouse X" / "Mouse Y".
constexpr float kMousePixelsPerUnit = 10.f;
// Right stick full tilt, as "Mouse X" / "Mouse Y".
constexpr float kLookStickScale = 0.5f;

AxisValues MapControls(const ControlState& s);

// How long one frame should take when the game asks for `targetFrameRate`
// (<= 0: the platform default) with `vSyncCount` (> 0: the display paces
// the frames and the target is ignored). Zero: present and go on.
double FrameBudgetSeconds(int targetFrameRate, int vSyncCount);
constexpr int kDefaultFrameRate = 60;

// The help overlay's lines (F1), also printed by --help of the window.
const std::vector<std::pair<std::string, std::string>>& ControlsHelp();

}  // namespace window
