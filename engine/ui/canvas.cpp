/*
 * Converts points and rectangles between a canvas's reference space, whose y grows upwards, and
 * screen pixels, whose y grows downwards, and lists the root canvases in draw order. Each axis is
 * stretched by its own ratio when positions are mapped, while ScaleFactor blends the two ratios
 * into a single number.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on to the top of the hierarchy, so the last canvas found, the outermost, wins.
  // Disabled canvases count too.
  for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::ScaleFactor(Vector2 screenSize) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1.f;
  // Blending logarithms makes doubling one axis and halving the other cancel out at 0.5. A
  // 3840x1080 screen with a 1920x1080 reference gives lw 1 and lh 0, so a match of 0.5 yields
  // 2^0.5, about 1.41.
  float lw = std::log2(screenSize.x / referenceResolution.x);
  float lh = std::log2(screenSize.y / referenceResolution.y);
  float m = mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::CanvasToScreen(Vector2 p, Vector2 screenSize) const {
  float sx = referenceResolution.x > 0 ? screenSize.x / referenceResolution.x : 1.f;
  float sy = referenceResolution.y > 0 ? screenSize.y / referenceResolution.y : 1.f;
  return {p.x * sx, screenSize.y - p.y * sy};
}

Rect Canvas::CanvasToScreen(const Rect& r, Vector2 screenSize) const {
  // The y flip swaps the edges: yMax becomes the smaller screen y, so it has to supply the top
  // corner.
  Vector2 a = CanvasToScreen(Vector2{r.x, r.yMax()}, screenSize);  // top-left on screen
  Vector2 b = CanvasToScreen(Vector2{r.xMax(), r.y}, screenSize);
  return Rect::MinMax(a.x, a.y, b.x, b.y);
}

Vector2 Canvas::ScreenToCanvas(Vector2 s, Vector2 screenSize) const {
  float sx = screenSize.x > 0 ? referenceResolution.x / screenSize.x : 1.f;
  float sy = screenSize.y > 0 ? referenceResolution.y / screenSize.y : 1.f;
  return {s.x * sx, (screenSize.y - s.y) * sy};
}

std::vector<Canvas*> Canvas::RootCanvases(Engine& engine) {
  std::vector<Canvas*> all;
  auto collect = [&](Scene* s) {
    if (!s) return;
    for (int i = 0; i < s->rootCount(); ++i) {
      std::vector<Canvas*> found;
      s->GetRoot(i)->GetComponentsInChildren<Canvas>(found, false);
      for (Canvas* c : found)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) all.push_back(c);
    }
  };
  collect(engine.scenes().activeScene());
  collect(&engine.scenes().persistentScene());
  std::stable_sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) {
    // RootCanvases feeds PickPointer, where a later canvas overrides an earlier one, so this order
    // also decides who gets the pointer.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject()->creationIndex() < b->gameObject()->creationIndex();
  });
  return all;
}

}  // namespace engine
