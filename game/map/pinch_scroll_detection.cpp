/*
 * Gathers wheel, pinch and button input into signed increments and sends them all through
 * CameraZoom, which clamps the camera's field of view, advances the map lesson and then resizes
 * icons and route. Input is scaled by speed before it gets there, so a speed of zero stops every
 * source at once. The pinch keeps its last finger distance between frames, and closing the
 * enlarged map resets it.
 */
#include "game/map/pinch_scroll_detection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "game/city/tutorial.h"
#include "game/state/keys.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"

namespace {
// The lesson moves on this long after each zoom step.
constexpr float kLessonStepDelay = 1.f;
// The icons' and route's thickness: 2 at the closest zoom, 7 at the widest.
constexpr float kThinnest = 2.f;
constexpr float kThickening = 5.f;
constexpr float kIconPerThickness = 10.f;
}  // namespace

minimap::MinimapCamera* PinchScrollDetection::Camera() const {
  if (minimapCamera) return minimapCamera.get();
  auto* map = minimap::Minimap::Main(engine());
  return map ? map->mapCamera() : nullptr;
}

float PinchScrollDetection::fieldOfView() const {
  minimap::MinimapCamera* camera = Camera();
  return camera ? camera->fieldOfView : 0.f;
}

bool PinchScrollDetection::Working() const {
  if (!isActiveAndEnabled()) return false;
  GameManager* gm = GameManager::Instance(engine());
  return gm && gm->mapPanel().isMapSizeInc;
}

// At the default speed of 0.01 one notch changes the field of view by 120 * 0.01 = 1.2.
void PinchScrollDetection::Scroll(float notches) {
  if (!Working()) return;
  // The wheel turned up brings the map closer.
  CameraZoom(-notches * kScrollPerNotch * speed);
}

void PinchScrollDetection::ZoomStep(bool in) {
  if (!Working()) return;
  // A tap moves the field of view by 1200 * 0.01 = 12 at the default speed.
  CameraZoom((in ? -1.f : 1.f) * kButtonTap * speed);
}

void PinchScrollDetection::Update() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm || !gm->mapPanel().isMapSizeInc) {
    prevMagnitude = 0.f;
    return;
  }
  // Two fingers: their spread zooms. A finger lifted starts the pinch over,
  // so the next two-finger frame does not jump.
  const engine::Input& in = engine().input();
  int down = 0;
  engine::Vector2 fingers[2];
  for (int i = 0; i < in.touchCount(); ++i) {
    const engine::Touch t = in.GetTouch(i);
    // A finger being lifted can still be listed in this frame, so it is left out of the count.
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
    // Only the first two fingers set the distance; further ones are counted but not measured.
    if (down < 2) fingers[down] = t.position;
    ++down;
  }
  // touchCount still holds the previous frame's count here, so this test must come before it is
  // overwritten.
  if (down < 2 && touchCount >= 2) prevMagnitude = 0.f;
  touchCount = down;
  if (touchCount >= 2) {
    const float d = (fingers[0] - fingers[1]).Length();
    // The first two-finger frame only takes a sample, as there is no earlier distance to compare
    // with.
    if (prevMagnitude == 0.f) {
      prevMagnitude = d;
    } else {
      const float change = d - prevMagnitude;
      prevMagnitude = d;
      // Spreading gives a positive change and so a negative increment, which narrows the view: 50
      // pixels at speed 0.01 make -0.5.
      if (change != 0.f) CameraZoom(-speed * change);
    }
  }
  // The zoom buttons, held.
  const float dt = time().deltaTime();
  // Both buttons held cancel out. One held at the default speed moves 8000 * 0.01 = 80 a second,
  // or 1.6 in a 0.02 second frame.
  const city::MapPanel& panel = gm->mapPanel();
  if (panel.zoomInHeld() != panel.zoomOutHeld() && dt > 0.f)
    CameraZoom((panel.zoomInHeld() ? -1.f : 1.f) * kButtonPerSecond * speed * dt);
}

void PinchScrollDetection::CameraZoom(float increment) {
  minimap::MinimapCamera* camera = Camera();
  GameManager* gm = GameManager::Instance(engine());
  // A zero increment must stop here: the sign test below would otherwise take it for a zoom out
  // and could advance the lesson.
  if (!camera || !gm || increment == 0.f) return;
  city::MapPanel& panel = gm->mapPanel();
  city::Tutorial& lesson = gm->tutorial();
  const bool inLesson = !keys::IsSet(prefs(), keys::Tut_Map);
  if (increment > 0.f && inLesson && !keys::IsSet(prefs(), keys::ZoomIn)) return;  // not before the zoom-in step
  camera->fieldOfView = std::clamp(camera->fieldOfView + increment, kMinFieldOfView, kMaxFieldOfView);
  if (increment < 0.f) {
    // This step is remembered in the component, while the zoom-out step below is remembered in the
    // store and so outlasts it.
    if (inLesson && !oneTimeTut_ZoomIn) {
      speed = 0.f;
      oneTimeTut_ZoomIn = true;
      GameManager::SetShown(lesson.tut_ZoomInHand, false);
      // The delayed call holds a Ref and checks it when it runs, rather than relying on a raw
      // pointer a second later.
      engine::Ref<GameManager> city(gm);
      Invoke("Tut_ZoomOutHandOn", kLessonStepDelay, [city] {
        if (GameManager* g = city.get()) g->mapPanel().Tut_ZoomOutHandOn();
      });
    }
    panel.isMapZoomIn = true;
    panel.isMapZoomOut = false;
  } else {
    panel.isMapZoomIn = false;
    panel.isMapZoomOut = true;
    if (inLesson && !keys::IsSet(prefs(), keys::ZoomOut)) {
      speed = 0.f;
      GameManager::SetShown(lesson.tut_ZoomOutHand, false);
      prefs().SetInt(keys::ZoomOut, 1);
      engine::Ref<GameManager> city(gm);
      Invoke("Tut_ClockOnIcon", kLessonStepDelay, [city] {
        if (GameManager* g = city.get()) g->mapPanel().Tut_ClockOnIcon();
      });
    }
  }
  // This comes after the camera has changed, because the thickness is worked out from its new
  // field of view.
  AdjustMinimapIcons();
}

void PinchScrollDetection::AdjustMinimapIcons() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  const float t = std::clamp((fieldOfView() - kMinFieldOfView) / (kMaxFieldOfView - kMinFieldOfView), 0.f, 1.f);
  // Halfway, at a field of view of 260, t is 240 / 480 = 0.5, so s is 4.5: the icons become 45
  // across and the route 4.5 wide.
  const float s = kThinnest + kThickening * t;
  for (auto& icon : gm->mapPanel().mapIconsOff)
    if (auto* item = icon ? icon->GetComponent<minimap::MinimapItem>() : nullptr)
      item->size = {kIconPerThickness * s, 0.f, kIconPerThickness * s};
  if (auto* route = gm->mapPanel().minimapRoutes.get()) route->lineWidth = s;
}
