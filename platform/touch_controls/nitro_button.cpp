/*
 * Holds an Input button while pressed with fill left in an image, draining that fill each frame; a
 * release or an empty fill lets the button go.
 */
#include "platform/touch_controls/nitro_button.h"

#include "engine/app/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace touch_controls {

void NitroButton::Awake() {
  if (!fillImage && gameObject()->childCount() > 0) fillImage = gameObject()->GetChild(0)->GetComponent<engine::Image>();
}

float NitroButton::charge() const { return fillImage ? fillImage->fill() : 0.f; }

void NitroButton::Refill() {
  if (auto* i = fillImage.get()) i->SetFillAmount(1.f);
}

void NitroButton::OnRelease() {
  // A press that never boosted has not set the button, so there is nothing to let go.
  if (!boosting_) return;
  boosting_ = false;
  input().SetButton(buttonName, false);
}

void NitroButton::Update() {
  if (!pressed_) return;
  if (!IsReachable()) {
    PointerUp();
    return;
  }
  engine::Image* image = fillImage.get();
  if (image && image->fill() > 0.f) {
    boosting_ = true;
    input().SetButton(buttonName, true);
    image->SetFillAmount(image->fill() - drainPerSecond * time().deltaTime());
  } else if (boosting_) {
    // pressed_ stays set, so a refill under the same finger boosts again.
    boosting_ = false;
    input().SetButton(buttonName, false);
  }
}

}  // namespace touch_controls
