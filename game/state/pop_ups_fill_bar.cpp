/*
 * Drains its own object's image by elapsed time and refills it on disable.
 */
#include "game/state/pop_ups_fill_bar.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"

void PopUpsFillBar::Update() {
  // At 0.1 a full bar lasts about ten seconds.
  if (engine::Image* img = GetComponent<engine::Image>()) img->SetFillAmount(img->fillAmount - time * Behaviour::time().deltaTime());
}

void PopUpsFillBar::OnDisable() {
  if (engine::Image* img = GetComponent<engine::Image>()) img->SetFillAmount(1.f);
}
