/*
 * Keeps a number between two bounds, places a fill and a handle to match, and maps finger
 * positions back to fractions of the track. Writes to the stored value go through Set, which
 * clamps, stores, redraws and then notifies; the bound setters call it silently and raise the
 * event themselves. Player drags enter through Slide and SlideNormalized, which refuse when the
 * widget cannot be reached.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

float Slider::Clamp(float v) const {
  // Reversed bounds are swapped because std::clamp needs the lower one first. NaN would pass its
  // comparisons unchanged, so it becomes the lower bound.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  // Read before the write and clamped like the new value: at 1 with bounds 0 to 1, setting 5
  // raises nothing.
  float old = value();
  value_ = nv;
  UpdateVisuals();
  if (nv != old && notify) onValueChanged.Invoke(nv);
}

float Slider::normalizedValue() const {
  if (mathf::Approximately(minValue, maxValue)) return 0.f;
  return mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

// With bounds 10 and 20, a fraction of 0.25 sets 12.5.
void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t)); }

void Slider::SetMinValue(float v) {
  if (minValue == v) return;
  // Must be read before the bound moves, since value() clamps against the current bounds. Raising
  // the minimum from 0 to 5 at value 3 gives old 3, while Set would compare 5 with 5 and see no
  // change.
  float old = value();
  minValue = v;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}

void Slider::SetMaxValue(float v) {
  if (maxValue == v) return;
  float old = value();
  maxValue = v;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}

void Slider::SetWholeNumbers(bool on) {
  if (wholeNumbers == on) return;
  float old = value();
  wholeNumbers = on;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}

bool Slider::Slide(float v) {
  if (!IsReachable()) return false;
  OutsideScope scope(engine(), [&] { return PlayerAction{PlayerAction::Kind::Slide, gameObject(), v}; });
  SetValue(v);
  return true;
}

bool Slider::SlideNormalized(float t) {
  if (!IsReachable()) return false;
  OutsideScope scope(engine(), [&] { return PlayerAction{PlayerAction::Kind::SlideNormalized, gameObject(), t}; });
  SetNormalizedValue(t);
  return true;
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  auto setAxis = [&](Vector2& v, float f) { (vertical ? v.y : v.x) = f; };
  if (auto* fill = fillRect.get()) {
    // Its anchors alone give its extent along the slider: an offset or a
    // size of its own there would run the bar past the slider's ends.
    setAxis(fill->sizeDelta, 0);
    setAxis(fill->anchoredPosition, 0);
    Vector2 mn = fill->anchorMin, mx = fill->anchorMax;
    // In a reversed direction the fill grows from the far end: at 0.25 it spans 0.75 to 1.
    if (reverse) {
      setAxis(mn, 1 - t);
      setAxis(mx, 1);
    } else {
      setAxis(mn, 0);
      setAxis(mx, t);
    }
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  if (auto* handle = handleRect.get()) {
    float f = reverse ? 1 - t : t;
    setAxis(handle->anchoredPosition, 0);
    Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
    // Equal anchors pin the handle to one point of the track.
    setAxis(mn, f);
    setAxis(mx, f);
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

float Slider::FractionAt(const Rect& r, Vector2 p) const {
  float t = 0;
  switch (direction) {
    case Direction::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
    // The screen's y runs down, so this direction measures from the bottom edge: top 100, height
    // 200 and a finger at 150 give 0.75.
    case Direction::BottomToTop: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
  }
  return mathf::Clamp01(t);
}

float Slider::FractionAfterDrag(float startFraction, const Rect& r, Vector2 from, Vector2 to) const {
  float along = 0;
  switch (direction) {
    case Direction::LeftToRight: along = r.width > 0 ? (to.x - from.x) / r.width : 0; break;
    case Direction::RightToLeft: along = r.width > 0 ? (from.x - to.x) / r.width : 0; break;
    case Direction::BottomToTop: along = r.height > 0 ? (from.y - to.y) / r.height : 0; break;
    case Direction::TopToBottom: along = r.height > 0 ? (to.y - from.y) / r.height : 0; break;
  }
  // From 0.5, a drag of 50 pixels forward on a 200 pixel track gives 0.75. A track without length
  // leaves the start fraction as it was.
  return mathf::Clamp01(startFraction + along);
}

}  // namespace engine
