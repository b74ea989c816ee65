#pragma once
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A viewport onto a larger content rectangle. The scroll position is the
// content's position: normalized (0, 0) puts the content's lower-left
// corner on the viewport's, (1, 1) its upper-right on the viewport's, so a
// vertical position of 1 shows the top. Setting a position moves the
// content's anchoredPosition; moving the content is seen as a new position.
// The content never moves beyond its edges (no elastic overshoot).
class ScrollRect : public Component {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 1.f;
  Event<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);

  // The player's drag by `delta` reference units: the content follows the
  // finger along the enabled axes, stopping at its edges. Refused, returning
  // false, when the scroll view is not live or a canvas group above lets
  // the pointer through.
  bool Scroll(Vector2 delta);
  // A mouse wheel: `notches` up shows what is above.
  bool Wheel(float notches, float unitsPerNotch = 60.f);

  Rect viewRect() const;

 private:
  // Content size minus view size along each axis (<= 0: nothing hidden).
  Vector2 Hidden(const Rect& c, const Rect& v) const { return {c.width - v.width, c.height - v.height}; }
  void SetAxis(int axis, float value, bool notify);
};

}  // namespace engine
