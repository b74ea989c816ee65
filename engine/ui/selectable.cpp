/*
 * Decides whether a widget may take input and which tint it shows. Reachability builds on the
 * interactable test and the tint follows the same test, so a widget that refuses input also takes
 * its disabled colour.
 */
#include "engine/ui/selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && gameObject()->activeInHierarchy() &&
         CanvasGroup::GroupsAllowInteraction(gameObject());
}

bool Selectable::IsReachable() const {
  if (!IsInteractable() || !CanvasGroup::GroupsBlockRaycasts(gameObject())) return false;
  // A switched-off canvas draws nothing, so there is nothing to tap.
  for (SceneObject* o = gameObject(); o; o = o->parent())
    for (Canvas* c : o->GetComponents<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

Color Selectable::CurrentTint() const {
  Color c = IsInteractable() ? colors.normalColor : colors.disabledColor;
  float m = colors.colorMultiplier;
  // Each channel, alpha included, is capped at 1: 0.8 with a multiplier of 2 gives 1, not 1.6.
  return {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)};
}

}  // namespace engine
