/*
 * Turns anchors, pivot, position and size into rectangles in the root canvas's reference space.
 * Layout climbs from an object to its root canvas, then resolves each rectangle inside its
 * parent's on the way back; drawing takes that result and scales its corners through the same
 * chain. No result is cached here, so a changed field shows in the next query, and each query
 * walks the ancestors again.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A root canvas: an object carrying a Canvas with no canvas above it.
bool IsRootCanvasObject(const SceneObject* o) {
  Canvas* c = o->GetComponent<Canvas>();
  return c && c->isRootCanvas();
}

// The pivot point of an object's laid-out rectangle; an object without a
// RectTransform scales about its centre.
Vector2 PivotPoint(const SceneObject* o, const Rect& r) {
  auto* rt = o->GetComponent<RectTransform>();
  Vector2 p = rt ? rt->pivot : Vector2{0.5f, 0.5f};
  return {r.x + p.x * r.width, r.y + p.y * r.height};
}

// Maps a point of o's layout space to where it is drawn, applying the local
// scale of o and of each ancestor below the root canvas.
Vector2 MapToDrawn(const SceneObject* o, Vector2 p) {
  // Pivots come from the unscaled layout, so scales must be applied from the innermost object
  // outwards. For a rectangle from x 100 to 200 with a centre pivot and scale 0.5, the point 100
  // maps to 125.
  for (; o && !IsRootCanvasObject(o); o = o->parent()) {
    Vector3 s = o->transform()->localScale();
    Vector2 pv = PivotPoint(o, RectTransform::LayoutRectOf(o));
    p = {pv.x + (p.x - pv.x) * s.x, pv.y + (p.y - pv.y) * s.y};
  }
  return p;
}
}  // namespace

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y}); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner while the upper-right stays. With pivot 0.5, size 100 and position
  // 0, a new offset of -30 is a change of 20: size 80, position 10, and offsetMax is still 50.
  Vector2 change = v - offsetMin();
  sizeDelta = sizeDelta - change;
  anchoredPosition = anchoredPosition + Mul(change, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 change = v - offsetMax();
  sizeDelta = sizeDelta + change;
  // The position takes the pivot's share of the growth, which keeps offsetMin where it was.
  anchoredPosition = anchoredPosition + Mul(change, pivot);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = gameObject() ? LayoutRectOf(gameObject()->parent()) : Rect{};
  // The anchored span already counts towards the size, so only the difference is stored: 300
  // wanted across the whole of a 400 wide parent gives -100.
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool far = edge == Edge::Right || edge == Edge::Top;
  float a = far ? 1.f : 0.f;
  if (horizontal) {
    anchorMin.x = anchorMax.x = a;
    sizeDelta.x = size;
    // The pivot lies inward from the edge: a right inset of 10 with size 100 and pivot 0.5 gives
    // -60, so the right side ends at -10.
    anchoredPosition.x = far ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
  } else {
    anchorMin.y = anchorMax.y = a;
    sizeDelta.y = size;
    anchoredPosition.y = far ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
  }
}

Rect RectTransform::rect() const {
  Rect r = CanvasRect();
  return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Rect RectTransform::RectInParent(const Rect& p) const {
  float ax0 = p.x + anchorMin.x * p.width, ax1 = p.x + anchorMax.x * p.width;
  float ay0 = p.y + anchorMin.y * p.height, ay1 = p.y + anchorMax.y * p.height;
  float w = (ax1 - ax0) + sizeDelta.x;
  float h = (ay1 - ay0) + sizeDelta.y;
  // The anchor reference point is where the pivot would sit with no offset.
  float refX = ax0 + (ax1 - ax0) * pivot.x;
  float refY = ay0 + (ay1 - ay0) * pivot.y;
  float px = refX + anchoredPosition.x;
  float py = refY + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::LayoutRectOf(const SceneObject* o) {
  if (!o) return {};
  // The recursion ends here or at a null parent; a nested canvas is not a root and is laid out
  // like any widget.
  if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  Rect parent = LayoutRectOf(o->parent());
  if (auto* rt = o->GetComponent<RectTransform>()) return rt->RectInParent(parent);
  return parent;
}

Rect RectTransform::DrawRectOf(const SceneObject* o) {
  if (!o) return {};
  Rect r = LayoutRectOf(o);
  Vector2 a = MapToDrawn(o, r.min());
  Vector2 b = MapToDrawn(o, r.max());
  // A negative scale swaps the mapped corners, so they are sorted to keep the width and height
  // from turning negative.
  return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

Rect RectTransform::CanvasRect() const { return LayoutRectOf(gameObject()); }

Rect RectTransform::DrawRect() const { return DrawRectOf(gameObject()); }

Canvas* RectTransform::canvas() const {
  // Overwritten at each canvas on the way up, so the outermost one remains.
  Canvas* found = nullptr;
  for (SceneObject* o = gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
