#pragma once
// The base of the on-screen touch controls. Each control is a small
// behaviour on a widget (an object with a RectTransform under a canvas) that
// the player's finger presses, drags and releases; while pressed it feeds
// the engine's Input with a named axis or button, every frame, so game code
// and the vehicle and character packages read the touch screen exactly like
// keys or a stick.
//
// The finger reaches a control only where it could reach a button: the
// control live (object active, component enabled), no canvas group above it
// locking interaction, and no Selectable on the widget switched off. A
// press that cannot reach it is refused (returns false). A control that is
// hidden or disabled while pressed lets go.
//
// Points are in the canvas's reference space (origin lower-left), as
// RectTransform::CanvasRect gives them; the window or a test converts the
// finger's screen point with Canvas::ScreenToCanvas.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_router.h"

namespace touch_controls {

class TouchControl : public engine::Behaviour, public engine::PointerHandler {
 public:
  // The finger router's way in: each control keeps the one finger that
  // pressed it until that finger lifts.
  bool FingerDown(int finger, engine::Vector2 canvasPoint) override;
  void FingerMove(int finger, engine::Vector2 canvasPoint) override;
  void FingerUp(int finger) override;
  int heldFinger() const override { return pressed_ ? finger_ : -1; }

  // Whether a finger could press this control now.
  bool IsReachable() const;
  bool isPressed() const { return pressed_; }

  // The finger goes down at / moves to `canvasPoint`, then lifts.
  bool PointerDown(engine::Vector2 canvasPoint);
  void Drag(engine::Vector2 canvasPoint);
  void PointerUp();
  // Press without a point (a key or a script standing in for the finger).
  bool Press() { return PointerDown(Center()); }
  void Release() { PointerUp(); }

  // The widget's centre in canvas space.
  engine::Vector2 Center() const;

 protected:
  virtual void OnPress(engine::Vector2 /*canvasPoint*/) {}
  virtual void OnDrag(engine::Vector2 /*canvasPoint*/) {}
  virtual void OnRelease() {}
  void OnDisable() override;
  bool pressed_ = false;
  int finger_ = -1;
};

}  // namespace touch_controls
