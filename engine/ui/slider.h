#pragma once
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// A value between two bounds that the player drags. The value always lies
// within the bounds (whole when wholeNumbers); onValueChanged is raised only
// when it actually changes, including when new bounds move it.
class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Direct writes to these are allowed; value() reads through them. The
  // setters below also move the stored value into the new bounds and raise
  // onValueChanged when that changes it.
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;

  // Optional parts the slider keeps in step with its value: the fill
  // stretches from the start to the value, the handle sits on it.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  Event<float> onValueChanged;

  float value() const { return Clamp(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0 at minValue, 1 at maxValue (0 when the bounds are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  // The player's drag to `v` (or to fraction `t` of the track): refused,
  // returning false, unless the slider is interactable.
  bool Slide(float v);
  bool SlideNormalized(float t);

  // Re-positions fillRect and handleRect for the current value: the fill
  // spans exactly from the start of the slider's rectangle to the value
  // (whatever size it was built with), the handle is centred on the value.
  void UpdateVisuals();

  // The finger on the slider, in the pixels of the screen it is drawn on
  // (y down), `track` being the slider's own rectangle there.
  // The fraction of the track at `p`, 0 at the start of its direction.
  float FractionAt(const Rect& track, Vector2 p) const;
  // The fraction a drag from `from` to `to` leaves when it started at
  // `startFraction`: moved by the distance dragged along the track, so a
  // drag of a quarter of the track's length moves a quarter of the range,
  // wherever on the slider the finger went down.
  float FractionAfterDrag(float startFraction, const Rect& track, Vector2 from, Vector2 to) const;

 protected:
  void OnEnable() override { UpdateVisuals(); }

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  float value_ = 0.f;
};

}  // namespace engine
