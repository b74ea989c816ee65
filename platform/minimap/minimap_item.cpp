/*
 * Keeps an item's map icon over its object, with size and colour taken from the item and the live
 * Minimap. DrawnSize feeds both the drawing and the hit test in Covers, so the global marker size
 * changes the two together.
 */
#include "platform/minimap/minimap_item.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "platform/minimap/minimap.h"

namespace minimap {

using engine::Vector3;

Minimap* MinimapItem::map() const {
  // The found map is cached and looked up again once it is gone or disabled.
  if (!map_ || !map_->isActiveAndEnabled()) map_ = Minimap::Main(engine());
  return map_.get();
}

Vector3 MinimapItem::DrawnSize() const {
  Minimap* m = map();
  return size * (m ? m->globalMarkerSize : 1.f);
}

bool MinimapItem::isHighlighted() const {
  Minimap* m = map();
  return m && m->IsHighlighted(this);
}

Vector3 MinimapItem::position() const { return transform()->position(); }

bool MinimapItem::Covers(Vector3 world) const {
  if (!visible()) return false;
  Vector3 s = DrawnSize();
  // The hit area is a circle around the longer side: a 4 x 10 icon gets radius 5.
  float radius = std::max(s.x, s.z) * 0.5f;
  Vector3 p = position();
  float dx = world.x - p.x, dz = world.z - p.z;
  return dx * dx + dz * dz <= radius * radius;
}

void MinimapItem::LateUpdate() {
  engine::Transform* i = icon.get();
  if (!i) return;
  Vector3 p = position();
  Vector3 at = i->position();
  i->SetPosition({p.x, at.y, p.z});
  float yaw = rotateWithObject ? transform()->eulerAngles().y : 0.f;
  i->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
  // A flat primitive of the engine is 10 units across: 0.1 of its scale per unit.
  Vector3 s = DrawnSize();
  engine::Vector3 parentScale = i->parent() ? i->parent()->lossyScale() : Vector3{1, 1, 1};
  auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
  // Dividing by the parent's scale cancels it: a drawn size of 7.5 under a parent scaled 2 gives
  // 0.75 / 2 = 0.375.
  i->SetLocalScale({div(s.x * 0.1f, parentScale.x), div(1.f, parentScale.y), div(s.z * 0.1f, parentScale.z)});
  if (auto* r = i->gameObject()->GetComponent<engine::MeshRenderer>()) {
    // A material shared with other holders is cloned first, so that the colour set below changes
    // this icon alone.
    if (!r->material || r->material.use_count() > 1) r->SetMaterial(r->material ? r->material->Clone() : engine::Material::Make("MinimapIcon"));
    r->material->color = isHighlighted() ? highlightColor : color;
  }
}

}  // namespace minimap
