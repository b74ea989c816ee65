/*
 * Turns canvas touches into calls on the minimap and the map panel. A press records the start
 * point, drags move the current one, and the moved flag decides whether Update pans or the release
 * taps, so one touch does not do both. The picture answers only while the panel's enlarged flag is
 * set; the zoom buttons pass press and release on to the panel as a held state.
 */
#include "game/map/map_touch_area.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/map/pinch_scroll_detection.h"
#include "platform/minimap/minimap.h"

bool MapTouchArea::Enlarged() const {
  GameManager* gm = GameManager::Instance(engine());
  return gm && gm->mapPanel().isMapSizeInc;
}

engine::Vector2 MapTouchArea::ToViewport(engine::Vector2 p) const {
  const engine::Rect r = engine::RectTransform::DrawRectOf(gameObject());
  // A rectangle with no area would divide by zero, so its points map to the centre.
  if (r.width <= 0.f || r.height <= 0.f) return {0.5f, 0.5f};
  return {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
}

void MapTouchArea::OnPress(engine::Vector2 p) {
  start_ = current_ = p;
  moved_ = false;
}

void MapTouchArea::OnDrag(engine::Vector2 p) {
  current_ = p;
  // The flag latches: a finger that strays past the slop and comes back is still dragging. Exactly
  // 12 units still counts as a tap.
  if ((current_ - start_).Length() > kTapSlop) moved_ = true;
}

void MapTouchArea::Update() {
  // The drag goes on every frame the finger is held away from its start,
  // so the map keeps gliding under a finger held still.
  if (!pressed_ || !moved_ || !Enlarged()) return;
  if (auto* map = minimap::Minimap::Main(engine())) map->DragViewport(ToViewport(start_), ToViewport(current_));
}

void MapTouchArea::OnRelease() {
  if (moved_ || !Enlarged()) return;
  if (auto* map = minimap::Minimap::Main(engine())) map->TapAtViewport(ToViewport(start_));
}

void MapZoomButton::OnPress(engine::Vector2) {
  pressedAt_ = time().time();
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (zoomIn)
    gm->mapPanel().ZoomInDown();
  else
    gm->mapPanel().ZoomOutDown();
}

void MapZoomButton::OnRelease() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (zoomIn)
    gm->mapPanel().ZoomInUp();
  else
    gm->mapPanel().ZoomOutUp();
  // A quick tap zooms a step of its own.
  if (time().time() - pressedAt_ < kTapSeconds)
    if (PinchScrollDetection* pinch = gm->mapPanel().PinchScroll()) pinch->ZoomStep(zoomIn);
}
