#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  float old = value();
  value_ = nv;
  UpdateVisuals();
  if (nv != old && notify) onValueChanged.Invoke(nv);
}

float Slider::normalizedValue() const {
  if (mathf::Approximately(minValue, maxValue)) return 0.f;
  return mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * mathf::Clamp01(t)); }

void Slider::SetMinValue(float v) {
  if (minValue == v) return;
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
  SetValue(v);
  return true;
}

bool Slider::SlideNormalized(float t) {
  if (!IsReachable()) return false;
  SetNormalizedValue(t);
  return true;
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  auto setAxis = [&](Vector2& v, float f) { (vertical ? v.y : v.x) = f; };
  if (auto* fill = fillRect.get()) {
    Vector2 mn = fill->anchorMin, mx = fill->anchorMax;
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
    Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
    setAxis(mn, f);
    setAxis(mx, f);
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

}  // namespace engine
