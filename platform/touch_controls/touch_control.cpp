/*
 * Keeps the pressed state the derived controls share and decides when a press counts. A finger
 * comes in through FingerDown, which records its id after PointerDown accepts the press; moves and
 * lifts from other fingers are ignored. Releases go through PointerUp, which does nothing unless
 * the control is pressed.
 */
#include "platform/touch_controls/touch_control.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace touch_controls {

bool TouchControl::IsReachable() const {
  if (!isActiveAndEnabled()) return false;
  const engine::SceneObject* o = gameObject();
  // A Selectable's own answer is final here; the group and canvas checks below serve widgets
  // without one.
  if (auto* s = o->GetComponent<engine::Selectable>()) return s->IsReachable();
  if (!engine::CanvasGroup::GroupsAllowInteraction(o) || !engine::CanvasGroup::GroupsBlockRaycasts(o)) return false;
  for (const engine::SceneObject* p = o; p; p = p->parent())
    if (auto* c = p->GetComponent<engine::Canvas>(); c && !c->enabled()) return false;
  return true;
}

bool TouchControl::PointerDown(engine::Vector2 canvasPoint) {
  if (!IsReachable()) return false;
  pressed_ = true;
  OnPress(canvasPoint);
  return true;
}

void TouchControl::Drag(engine::Vector2 canvasPoint) {
  if (pressed_) OnDrag(canvasPoint);
}

bool TouchControl::FingerDown(int finger, engine::Vector2 canvasPoint) {
  if (pressed_) return false;
  if (!PointerDown(canvasPoint)) return false;
  finger_ = finger;
  return true;
}

void TouchControl::FingerMove(int finger, engine::Vector2 canvasPoint) {
  if (pressed_ && finger == finger_) Drag(canvasPoint);
}

void TouchControl::FingerUp(int finger) {
  if (pressed_ && finger == finger_) PointerUp();
}

void TouchControl::PointerUp() {
  if (!pressed_) return;
  // Cleared before OnRelease, so a PointerUp made from inside it returns at once.
  pressed_ = false;
  finger_ = -1;
  OnRelease();
}

engine::Vector2 TouchControl::Center() const { return engine::RectTransform::LayoutRectOf(gameObject()).center(); }

void TouchControl::OnDisable() { PointerUp(); }

}  // namespace touch_controls
