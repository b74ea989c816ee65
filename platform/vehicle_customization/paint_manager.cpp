/*
 * Goes through the paint list and writes to or reads from the materials themselves, so no colour
 * is kept here; entries without a renderer or material are skipped.
 */
#include "platform/vehicle_customization/paint_manager.h"

#include "engine/media/mesh_renderer.h"

namespace vehicle_customization {

void PaintManager::PaintBody(engine::Color color) {
  for (auto& p : paints)
    if (auto* r = p.bodyRenderer.get(); r && r->material) r->material->color = color;
}

engine::Color PaintManager::BodyColor() const {
  for (auto& p : paints)
    if (auto* r = p.bodyRenderer.get(); r && r->material) return r->material->color;
  return engine::Color::White();
}

void PaintManager::Apply(const Loadout& loadout) {
  if (loadout.paint.a > 0.f) PaintBody(loadout.paint);
}

}  // namespace vehicle_customization
