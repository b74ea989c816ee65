#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Calls fn for each enabled group from o up, until a group ignores its
// parents or fn returns false.
template <class Fn>
void WalkGroups(const SceneObject* o, Fn fn) {
  for (; o; o = o->parent()) {
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject* o) {
  float a = 1.f;
  WalkGroups(o, [&](const CanvasGroup& g) {
    a *= g.alpha < 0 ? 0.f : (g.alpha > 1 ? 1.f : g.alpha);
    return true;
  });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const SceneObject* o) {
  bool ok = true;
  WalkGroups(o, [&](const CanvasGroup& g) {
    ok = g.interactable;
    return ok;
  });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneObject* o) {
  bool ok = true;
  WalkGroups(o, [&](const CanvasGroup& g) {
    ok = g.blocksRaycasts;
    return ok;
  });
  return ok;
}

}  // namespace engine
