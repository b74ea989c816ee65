/*
 * Finds the object under a screen point and passes a tap to the widget that owns it. RaycastUI
 * tries canvases from the last in the list to the first and searches each tree depth first;
 * SelectableUnder then climbs from the graphic to a widget, and TapUI calls its click or press.
 */
#include "engine/ui/ui_raycast.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

bool Clips(const SceneObject* o) {
  if (auto* m = o->GetComponent<RectMask2D>(); m && m->enabled()) return true;
  if (auto* m = o->GetComponent<Mask>(); m && m->enabled()) return true;
  return false;
}

SceneObject* HitIn(SceneObject* o, Vector2 p) {
  if (!o->activeInHierarchy()) return nullptr;
  // Tested before the children, so a mask cuts off its whole subtree. Without a mask, children
  // reaching outside their parent's rectangle can still be hit.
  if (Clips(o) && !RectTransform::DrawRectOf(o).Contains(p)) return nullptr;
  // Last child first, and children before the object's own graphics: the reverse of drawing order,
  // so the first hit is the topmost.
  for (int i = o->childCount() - 1; i >= 0; --i)
    if (SceneObject* h = HitIn(o->GetChild(i), p)) return h;
  for (Graphic* g : o->GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
    if (!RectTransform::DrawRectOf(o).Contains(p)) continue;
    if (!CanvasGroup::GroupsBlockRaycasts(o)) continue;
    return o;
  }
  return nullptr;
}

}  // namespace

UIHit RaycastUI(Engine& engine, Vector2 screenPoint, Vector2 screenSize) {
  auto canvases = Canvas::RootCanvases(engine);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    Vector2 p = c->ScreenToCanvas(screenPoint, screenSize);
    if (SceneObject* h = HitIn(c->gameObject(), p)) return UIHit{h, c, p};
  }
  return {};
}

Selectable* SelectableUnder(const UIHit& hit) {
  for (SceneObject* o = hit.object; o; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>()) return s;
  return nullptr;
}

bool TapUI(Engine& engine, Vector2 screenPoint, Vector2 screenSize) {
  Selectable* s = SelectableUnder(RaycastUI(engine, screenPoint, screenSize));
  if (auto* b = dynamic_cast<Button*>(s)) return b->Click();
  if (auto* t = dynamic_cast<Toggle*>(s)) return t->Press();
  // Reached for a null widget too, since dynamic_cast of null gives null.
  return false;
}

}  // namespace engine
