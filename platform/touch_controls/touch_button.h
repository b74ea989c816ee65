#pragma once
// An on-screen hold button: while pressed it holds the Input button
// `buttonName` (when set) and writes `axisValue` to the axis `axisName`
// (when set) every frame; released, the button lets go and the axis goes
// back to 0. Gas and brake pedals are ("Vertical", 1 / -1), the steering
// arrows ("Horizontal", -1 / 1), the handbrake button "Brake", jump "Jump".
#include <string>

#include "platform/touch_controls/touch_control.h"

namespace touch_controls {

class TouchButton : public TouchControl {
 public:
  std::string buttonName;
  std::string axisName;
  float axisValue = 1.f;

  void Update() override;

 protected:
  void OnPress(engine::Vector2) override { Write(true); }
  void OnRelease() override { Write(false); }

 private:
  void Write(bool held);
};

}  // namespace touch_controls
