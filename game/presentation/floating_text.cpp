/*
 * Animates a label from one progress value: Update turns elapsed time into 0..1 and Pose sets
 * height and alpha from it. Awake stores the resting place and colour, and each pose is computed
 * from those, so repeated showings do not drift.
 */
#include "game/presentation/floating_text.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void FloatingText::Awake() {
  if (auto* rect = GetComponent<engine::RectTransform>()) home_ = rect->anchoredPosition;
  if (auto* text = GetComponent<engine::Text>()) color_ = text->color;
}

void FloatingText::OnEnable() {
  elapsed_ = 0.f;
  Pose(0.f);
}

// Shown again while still floating: it starts over from its place.
void FloatingText::OnDisable() { Pose(0.f); }

void FloatingText::Update() {
  elapsed_ += time().unscaledDeltaTime();
  // Tested before the division below, so a length of zero hides the label at once.
  if (elapsed_ >= length) {
    gameObject()->SetActive(false);
    return;
  }
  Pose(elapsed_ / length);
}

// At t = 0.75 the default rise gives 52.5 units and the alpha is half the original.
void FloatingText::Pose(float t) {
  if (auto* rect = GetComponent<engine::RectTransform>()) rect->anchoredPosition = {home_.x, home_.y + rise * t};
  if (auto* text = GetComponent<engine::Text>()) {
    engine::Color c = color_;
    // Fully there for the first half, then fading.
    c.a = color_.a * std::clamp(2.f * (1.f - t), 0.f, 1.f);
    text->color = c;
  }
}
