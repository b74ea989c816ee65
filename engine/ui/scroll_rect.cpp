/*
 * Scrolls by shifting the content's anchoredPosition and works out the normalized position afresh
 * from the content and view rectangles, so no scroll state is stored. Setters, drags and the wheel
 * all end in SetAxis, which clamps to 0..1, and listeners are told only when the position has
 * changed.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

Rect ScrollRect::viewRect() const {
  if (auto* v = viewport.get()) return v->CanvasRect();
  return RectTransform::LayoutRectOf(gameObject());
}

Vector2 ScrollRect::normalizedPosition() const {
  auto* c = content.get();
  if (!c) return {0, 0};
  Rect cr = c->CanvasRect(), vr = viewRect();
  Vector2 hidden = Hidden(cr, vr);
  auto axis = [](float viewMin, float contentMin, float hid) {
    // Content that fits leaves no range to divide by, so the answer is just 1 or 0: whether it
    // starts before the view does.
    if (hid <= 0.001f) return viewMin > contentMin + 0.001f ? 1.f : 0.f;
    return mathf::Clamp01((viewMin - contentMin) / hid);
  };
  return {axis(vr.x, cr.x, hidden.x), axis(vr.y, cr.y, hidden.y)};
}

void ScrollRect::SetAxis(int ax, float value, bool notify) {
  auto* c = content.get();
  if (!c) return;
  Vector2 before = normalizedPosition();
  Rect cr = c->CanvasRect(), vr = viewRect();
  Vector2 hidden = Hidden(cr, vr);
  float hid = ax == 0 ? hidden.x : hidden.y;
  if (hid <= 0) return;
  value = mathf::Clamp01(value);
  float viewMin = ax == 0 ? vr.x : vr.y;
  float contentMin = ax == 0 ? cr.x : cr.y;
  // With 300 hidden, the view at 0 and the content at -300, a value of 0.9 gives an offset of 30
  // and the content lands at -270.
  float offset = viewMin - value * hid - contentMin;
  if (ax == 0)
    c->anchoredPosition.x += offset;
  else
    c->anchoredPosition.y += offset;
  Vector2 after = normalizedPosition();
  if (notify && !(after == before)) onValueChanged.Invoke(after);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  Vector2 before = normalizedPosition();
  // Both axes move silently, so a diagonal change raises one event instead of two.
  SetAxis(0, p.x, false);
  SetAxis(1, p.y, false);
  Vector2 after = normalizedPosition();
  if (!(after == before)) onValueChanged.Invoke(after);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetAxis(0, x, true); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetAxis(1, y, true); }

bool ScrollRect::Scroll(Vector2 delta) {
  if (!isActiveAndEnabled() || !CanvasGroup::GroupsBlockRaycasts(gameObject())) return false;
  OutsideScope scope(engine(), [&] {
    PlayerAction a{PlayerAction::Kind::Scroll, gameObject()};
    a.delta = delta;
    return a;
  });
  auto* c = content.get();
  if (!c) return false;
  Rect cr = c->CanvasRect(), vr = viewRect();
  Vector2 hidden = Hidden(cr, vr);
  Vector2 before = normalizedPosition();
  Vector2 target = before;
  // Dragging the content right uncovers its left part: the position falls.
  if (horizontal && hidden.x > 0) target.x = before.x - delta.x / hidden.x;
  // With 300 hidden, dragging up by 30 takes position 1 to 0.9; the test on the hidden size also
  // keeps the division from meeting zero.
  if (vertical && hidden.y > 0) target.y = before.y - delta.y / hidden.y;
  if (horizontal) SetAxis(0, target.x, false);
  if (vertical) SetAxis(1, target.y, false);
  Vector2 after = normalizedPosition();
  if (!(after == before)) onValueChanged.Invoke(after);
  // Also true when the content was already at its edge and nothing moved.
  return true;
}

bool ScrollRect::Wheel(float notches, float unitsPerNotch) {
  OutsideScope scope(engine(), [&] {
    PlayerAction a{PlayerAction::Kind::Wheel, gameObject(), notches};
    a.unitsPerNotch = unitsPerNotch;
    return a;
  });
  // Wheel up shows the part above: the content moves down.
  float d = -notches * unitsPerNotch * scrollSensitivity;
  // Vertical wins when both axes are enabled. At sensitivity 1, one notch of 60 units with 300
  // hidden raises the position by 0.2.
  return Scroll(vertical ? Vector2{0, d} : Vector2{d, 0});
}

}  // namespace engine
