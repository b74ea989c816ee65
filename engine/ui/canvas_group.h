#pragma once
#include "engine/core/component.h"

namespace engine {

class SceneObject;

// Fades, locks or hides from the pointer a whole branch of widgets at once.
// A disabled group has no effect; a group that ignores parent groups stops
// the walk up the hierarchy.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the alphas of every group from `o` up.
  static float EffectiveAlpha(const SceneObject* o);
  // False when some group from `o` up makes its branch non-interactable.
  static bool GroupsAllowInteraction(const SceneObject* o);
  // False when some group from `o` up lets the pointer pass through.
  static bool GroupsBlockRaycasts(const SceneObject* o);
};

}  // namespace engine
