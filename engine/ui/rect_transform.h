#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class SceneObject;

// Where a widget sits inside its parent's rectangle. The anchors are
// fractions of the parent rectangle; with both anchors equal the widget has
// the fixed size `sizeDelta`, with them apart it stretches and `sizeDelta` is
// what it adds to the anchored span. `anchoredPosition` puts the pivot
// relative to the anchor point.
//
// The rectangle lives in the canvas's reference space, independent of the
// 3D Transform; only the Transform's local scale is applied, for drawing
// (DrawRect), so a panel tweened to scale 0 shrinks on screen while its
// layout stays.
class RectTransform final : public Component {
 public:
  using Rect = engine::Rect;
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // The lower-left and upper-right corners relative to the anchor corners
  // (a stretched widget's "left/bottom" and "-right/-top" insets).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // Anchors to the parent's corners with no insets: fills the parent.
  void Stretch();
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Makes the rectangle `size` long along `axis`, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle relative to the pivot (its own size).
  Rect rect() const;
  // The laid-out rectangle in the canvas's reference space, computed through
  // the parent rectangles up to the canvas. An object under a canvas
  // without a RectTransform fills its parent.
  Rect CanvasRect() const;
  // CanvasRect with the local scales of the chain applied about each pivot.
  Rect DrawRect() const;
  // The canvas whose reference space CanvasRect is in (the outermost one),
  // or null when the widget is not under a canvas.
  Canvas* canvas() const;
  RectTransform* parentRect() const;

  // This widget's rectangle inside a given parent rectangle.
  Rect RectInParent(const Rect& parent) const;

  // The laid-out rectangle of any object: a root canvas covers its
  // reference resolution, an object without RectTransform fills its parent,
  // an object under no canvas lays out in an empty rectangle at the origin.
  static Rect LayoutRectOf(const SceneObject* o);
  static Rect DrawRectOf(const SceneObject* o);
};

}  // namespace engine
