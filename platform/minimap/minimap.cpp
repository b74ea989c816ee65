/*
 * Ties the map picture to the ground: it converts points between view and world from the map
 * camera's centre, view height and aspect, and turns taps and drags into events. A tap goes from
 * TapAtViewport through ViewportToWorld to TapAtWorld, where ItemAt picks the item. Items are
 * gathered anew from the scenes on each query, while the highlight slots and the chosen camera are
 * held as references.
 */
#include "platform/minimap/minimap.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/media/camera.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"

namespace minimap {

using engine::Vector3;

namespace {
// The active scene is walked before the persistent one, so Main prefers a map in the active scene
// when both hold one.
template <class T>
std::vector<T*> LiveInScenes(engine::Engine& e) {
  std::vector<T*> out;
  auto collect = [&out](engine::Scene* s) {
    if (!s) return;
    for (int i = 0; i < s->rootCount(); ++i)
      for (T* t : s->GetRoot(i)->GetComponentsInChildren<T>(false))
        if (t->isActiveAndEnabled()) out.push_back(t);
  };
  collect(e.scenes().activeScene());
  collect(&e.scenes().persistentScene());
  return out;
}
}  // namespace

Minimap* Minimap::Main(engine::Engine& engine) {
  auto maps = LiveInScenes<Minimap>(engine);
  return maps.empty() ? nullptr : maps.front();
}

void Minimap::SetMapCamera(MinimapCamera* camera) {
  MinimapCamera* previous = mapCamera_.get();
  // Choosing the same camera again must not switch it off. Passing null switches the previous one
  // off and leaves the map without a camera.
  if (previous && previous != camera)
    if (engine::Camera* c = previous->camera()) c->SetEnabled(false);
  mapCamera_ = camera;
  if (camera)
    if (engine::Camera* c = camera->camera()) c->SetEnabled(true);
}

MinimapItem* Minimap::highlight(int slot) const {
  if (slot < 0 || slot >= kHighlightSlots) return nullptr;
  return highlights_[static_cast<size_t>(slot)].get();
}

void Minimap::SetHighlight(int slot, MinimapItem* item) {
  if (slot < 0 || slot >= kHighlightSlots) return;
  highlights_[static_cast<size_t>(slot)] = item;
}

void Minimap::ClearHighlights() {
  for (auto& h : highlights_) h.reset();
}

bool Minimap::IsHighlighted(const MinimapItem* item) const {
  if (!item) return false;
  return std::any_of(highlights_.begin(), highlights_.end(), [item](const auto& h) { return h.get() == item; });
}

std::vector<MinimapItem*> Minimap::Items() const { return LiveInScenes<MinimapItem>(engine()); }

bool Minimap::ViewportToWorld(engine::Vector2 viewport, Vector3* world) const {
  MinimapCamera* cam = mapCamera_.get();
  if (!cam) return false;
  // North up: x runs east, y runs north; the view is `aspect` times as
  // wide as it is high.
  Vector3 c = cam->center();
  // With a view height of 60 and an aspect of 2, viewport (0.75, 0.5) lies 0.25 x 60 x 2 = 30
  // units east of the centre.
  float h = cam->viewHeight();
  *world = {c.x + (viewport.x - 0.5f) * h * cam->aspect, groundHeight, c.z + (viewport.y - 0.5f) * h};
  return true;
}

bool Minimap::WorldToViewport(Vector3 world, engine::Vector2* viewport) const {
  MinimapCamera* cam = mapCamera_.get();
  if (!cam || cam->viewHeight() <= 0.f || cam->aspect <= 0.f) return false;
  Vector3 c = cam->center();
  float h = cam->viewHeight();
  *viewport = {0.5f + (world.x - c.x) / (h * cam->aspect), 0.5f + (world.z - c.z) / h};
  return true;
}

MinimapItem* Minimap::ItemAt(Vector3 world) const {
  MinimapItem* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (MinimapItem* item : Items()) {
    if (!item->Covers(world)) continue;
    Vector3 p = item->position();
    // Height is left out, and squared distances sort the same as real ones. The strict comparison
    // below keeps the earlier item on a tie.
    float d = (Vector3{p.x, 0, p.z} - Vector3{world.x, 0, world.z}).SqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = item;
    }
  }
  return best;
}

void Minimap::TapAtWorld(Vector3 world) { onClick.Invoke(world, ItemAt(world)); }

bool Minimap::TapAtViewport(engine::Vector2 viewport) {
  Vector3 world;
  if (!ViewportToWorld(viewport, &world)) return false;
  TapAtWorld(world);
  return true;
}

bool Minimap::DragViewport(engine::Vector2 startViewport, engine::Vector2 currentViewport) {
  Vector3 a, b;
  // Both ends are converted with the camera's present place, so if it has moved since the drag
  // began, the start maps to a different ground point.
  if (!ViewportToWorld(startViewport, &a) || !ViewportToWorld(currentViewport, &b)) return false;
  onDrag.Invoke(a, b);
  return true;
}

}  // namespace minimap
