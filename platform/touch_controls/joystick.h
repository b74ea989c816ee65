#pragma once
// The on-screen joystick. While the finger holds it, its value is the
// finger's offset from the widget's centre over `radius`, kept inside the
// unit circle, and each frame it writes value.x x horizontalMoveScale to
// `horizontalAxis` and value.y x verticalMoveScale to `verticalAxis` (the
// engine keeps axes within -1..1, so a vertical scale above 1 lets a shorter
// push reach full forward). Values inside deadZone count as 0. Releasing it
// writes 0 to both axes and recentres the handle. The `handle` widget, when
// wired, follows the finger.
#include <optional>
#include <string>

#include "platform/touch_controls/touch_control.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace touch_controls {

class Joystick : public TouchControl {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float horizontalMoveScale = 1.f;
  float verticalMoveScale = 1.f;
  float radius = 100.f;  // canvas units
  float deadZone = 0.05f;
  engine::Ref<engine::RectTransform> handle;

  engine::Vector2 value() const { return value_; }
  // What it writes to the axes now (before the engine's clamp).
  engine::Vector2 output() const;
  // Holds the stick at `v` (x, y each -1..1) as a finger would.
  bool HoldAt(engine::Vector2 v);

  std::optional<engine::Vector2> StickPoint(engine::Vector2 xy) const override { return Center() + xy * radius; }

  void Update() override;

 protected:
  void OnPress(engine::Vector2 p) override { Follow(p); }
  void OnDrag(engine::Vector2 p) override { Follow(p); }
  void OnRelease() override;

 private:
  void Follow(engine::Vector2 canvasPoint);
  void Write();
  engine::Vector2 value_;
};

}  // namespace touch_controls
