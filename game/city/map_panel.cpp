/*
 * Switches the city map between a small shape in the HUD's corner and an enlarged one over the
 * screen, and runs the map lesson on top of that. MapBtn is the one switch: it flips isMapSizeInc,
 * then has the panel's layout, the view cameras, the map camera and the HUD follow. Drags count
 * only while the map is enlarged. The lesson advances by latches, timed calls and stored keys, so
 * its steps depend on their order. Apart from that, event subscriptions keep the markers of cars
 * on sale in step with what is stored.
 */
#include "game/city/map_panel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cars/car_customization_process.h"
#include "game/city/game_manager.h"
#include "game/city/tutorial.h"
#include "game/events/game_events.h"
#include "game/map/map_touch_area.h"
#include "game/map/pinch_scroll_detection.h"
#include "game/state/keys.h"
#include "platform/character/third_person_camera.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"
#include "platform/vehicle/car_camera.h"
#include "platform/vehicle/car_controller.h"

namespace city {

namespace {

// The map panel's children addressed by position, and its two shapes: in
// the HUD's corner, and over the screen.
constexpr struct {
  // These are positions among the panel's children in the scene, so reordering those children
  // means changing the numbers here too.
  int increaseButton = 2;
  int zoomInButton = 3;
  int zoomOutButton = 4;
  int placeName = 12;
  int closeButton = 14;
  float enlargedScale = 3.f;
  engine::Vector2 enlargedAt{0.f, -40.f};
  // The lesson's waits between its steps.
  float cancelBtnOffDelay = 0.5f;
  float swipeTxtOffDelay = 2.f;
  float zoomInHandDelay = 3.f;  // one second after the swipe hints go
  float lessonZoomSpeed = 0.2f;
} kMap;

// An empty string counts as blank, since all_of holds for an empty range. The characters are taken
// as unsigned char because isspace is undefined for negative values.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Gives null for an empty reference or an index past the last child; a negative index is not
// checked, so pass the positions from kMap.
engine::SceneObject* Child(const engine::Ref<engine::SceneObject>& o, int i) {
  engine::SceneObject* p = o.get();
  return p && i < p->childCount() ? p->GetChild(i) : nullptr;
}

}  // namespace

MapPanel::~MapPanel() = default;

// Read from the store on each call, so the lesson's special handling stops as soon as Tut_Map is
// set.
bool MapPanel::InLesson() const { return !keys::IsSet(gm.prefs(), keys::Tut_Map); }

// Null while there is no main minimap, so test the result before using it.
minimap::MinimapCamera* MapPanel::MapCamera() const {
  auto* map = minimap::Minimap::Main(gm.engine());
  return map ? map->mapCamera() : nullptr;
}

PinchScrollDetection* MapPanel::PinchScroll() const {
  return minimapRenderer ? minimapRenderer->GetComponent<PinchScrollDetection>() : nullptr;
}

// ---- enlarging and shrinking --------------------------------------------------

void MapPanel::MapBtn() {
  Tutorial& lesson = gm.tutorial();
  if (InLesson()) {
    GameManager::SetShown(lesson.tut_OpenMapPanel, false);
    GameManager::SetShown(lesson.tut_OpenMapHand, false);
  }
  auto* minimap = minimap::Minimap::Main(gm.engine());
  minimap::MinimapCamera* camera = MapCamera();
  if (isMapSizeInc) {
    isMapSizeInc = false;
    // Layout is about to hide the zoom buttons, and a finger still resting on one may never
    // deliver its release, so the held state is dropped here.
    zoomInHeld_ = zoomOutHeld_ = false;
    Layout(false);
    CameraControl(true);
    if (camera) {
      // Field of view and pan both go back, so whatever zooming and dragging did to the large map
      // does not carry over into the corner.
      camera->fieldOfView = kMapFieldOfView;
      camera->ResetPan();
    }
    for (auto& icon : mapIconsOff)
      if (auto* item = icon ? icon->GetComponent<minimap::MinimapItem>() : nullptr)
        item->size = {kSmallIconSize, 0.f, kSmallIconSize};
    if (minimapRoutes) minimapRoutes->lineWidth = kSmallRouteWidth;
    if (minimap) minimap->globalMarkerSize = currentMapItemMultiplier;
    if (PinchScrollDetection* pinch = PinchScroll()) pinch->SetEnabled(false);
  } else {
    if (camera) {
      lastMapCamPos = camera->panOffset;
      camera->fieldOfView = kMapFieldOfView;
    }
    CameraControl(false);
    isMapSizeInc = true;
    Layout(true);
    ShowCarsOnSale();
    Map_PinchScrollOn();
  }
  // Must follow the change of isMapSizeInc, which CheckUI reads to decide whether the HUD goes or
  // returns.
  CheckUI();
  if (isMapSizeInc && InLesson()) Tut_SwipeTxtOn();
}

// The first call has to find the panel still in its corner: that position is stored before being
// overwritten, and each later shrink returns to it. Enlarging puts the panel at (0, -40) at scale
// 3; shrinking restores the stored place at scale 1.
void MapPanel::Layout(bool enlarged) {
  engine::SceneObject* panel = gm.map.get();
  if (!panel) return;
  if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
    static_assert(kMap.enlargedScale > 1.f);
    // The corner's place is the one the scene gave the panel.
    if (!layoutKnown_) {
      smallAt_ = rect->anchoredPosition;
      layoutKnown_ = true;
    }
    rect->anchoredPosition = enlarged ? kMap.enlargedAt : smallAt_;
  }
  const float scale = enlarged ? kMap.enlargedScale : 1.f;
  panel->transform()->SetLocalScale({scale, scale, 1.f});
  engine::SetShown(Child(gm.map, kMap.increaseButton), !enlarged);
  if (auto* plus = Child(gm.map, kMap.increaseButton))
    if (auto* b = plus->GetComponent<engine::Button>()) b->SetInteractable(!enlarged);
  engine::SetShown(Child(gm.map, kMap.zoomInButton), enlarged);
  engine::SetShown(Child(gm.map, kMap.zoomOutButton), enlarged);
  engine::SetShown(Child(gm.map, kMap.closeButton), enlarged);
  engine::SetShown(Child(gm.map, kMap.placeName), enlarged);
  // Only the enlarged map takes the finger.
  if (minimapRenderer)
    if (auto* touch = minimapRenderer->GetComponent<MapTouchArea>()) touch->SetEnabled(enlarged);
}

// A visible player means the on-foot orbit camera is switched and the car is left alone; otherwise
// it is the driving camera. Switching on also lifts the car's kinematic state, while switching off
// does not set it.
void MapPanel::CameraControl(bool on) {
  const bool onFoot = GameManager::IsShown(gm.player);
  if (onFoot) {
    if (gm.playerCam)
      if (auto* orbit = gm.playerCam->GetComponent<character::ThirdPersonCamera>()) orbit->SetEnabled(on);
    return;
  }
  if (gm.carCam)
    if (auto* drive = gm.carCam->GetComponent<vehicle::CarCamera>()) drive->SetEnabled(on);
  if (on)
    if (vehicle::CarController* controller = GameManager::ControllerOf(gm.car.get()))
      controller->SetKinematic(false);
}

void MapPanel::CheckUI() {
  const bool playerShown = GameManager::IsShown(gm.player);
  const bool carShown = GameManager::IsShown(gm.car);
  if (isMapSizeInc) {
    gm.engine().events().Publish(game_events::MapPanelToggled{true});
    if (playerShown)
      GameManager::SetShown(gm.fp_Canvas, false);
    else if (carShown)
      GameManager::SetShown(gm.car_canvas, false);
    GameManager::SetShown(gm.instructionPanel, false);
    GameManager::SetShown(gm.cashCanvas, false);
    return;
  }
  gm.engine().events().Publish(game_events::MapPanelToggled{false});
  // During the map lesson its own sequence brings the HUD back.
  if (!gm.tutorial().Done(Lesson::Map)) return;
  if (playerShown)
    GameManager::SetShown(gm.fp_Canvas, true);
  else if (carShown)
    GameManager::SetShown(gm.car_canvas, true);
  GameManager::SetShown(gm.cashCanvas, true);
  // Opening hides the instruction panel without noting whether it was showing, so its text decides
  // now: a text of spaces alone keeps it hidden.
  if (gm.instructionText && !IsBlank(gm.instructionText->text())) GameManager::SetShown(gm.instructionPanel, true);
}

// ---- zoom and drag ------------------------------------------------------------

void MapPanel::ZoomInDown() {
  // The press only raises flags; no zooming is done here.
  zoomInHeld_ = true;
  isMapZoomIn = true;
}
void MapPanel::ZoomInUp() {
  zoomInHeld_ = false;
  isMapZoomIn = false;
}
void MapPanel::ZoomOutDown() {
  zoomOutHeld_ = true;
  isMapZoomOut = true;
}
void MapPanel::ZoomOutUp() {
  zoomOutHeld_ = false;
  isMapZoomOut = false;
}

void MapPanel::OnDragInMinimapRendererArea(engine::Vector3 start, engine::Vector3 current) {
  if (!isMapSizeInc) return;
  // Comes before the isMapMoving test, so a lesson drag starts the next step even when the map
  // itself may not move.
  if (InLesson()) Tut_MapSwipeOff();
  if (!isMapMoving) return;
  minimap::MinimapCamera* camera = MapCamera();
  if (!camera) return;
  const engine::Vector3 drag = current - start;
  const float dt = gm.engine().time().deltaTime();
  // The drag is measured from where the finger went down, not from the last frame, so the farther
  // it is from there, the faster the map pans. A drag.x of 50 with a dt of 0.02 gives
  // -kDragPanRate in x; the minus sign moves the camera against the finger.
  camera->Pan({-drag.x * kDragPanRate * dt, 0.f, -drag.z * kDragPanRate * dt});
}

void MapPanel::Map_PinchScrollOn() {
  // Until the Tutorial key is set, pinching stays off here; the lesson's zoom-in step enables it
  // directly instead.
  if (!keys::IsSet(gm.prefs(), keys::Tutorial)) return;
  if (PinchScrollDetection* pinch = PinchScroll()) pinch->SetEnabled(true);
}

// ---- the map lesson -----------------------------------------------------------

void MapPanel::Tut_SwipeTxtOn() {
  // A latch: opening the map again during the lesson does not repeat the hints.
  if (OnetimeSwipeTxt) return;
  OnetimeSwipeTxt = true;
  GameManager::SetShown(gm.tutorial().tut_MoveMapHand, true);
  GameManager::SetShown(gm.tutorial().tut_SwipeTxt, true);
  gm.Invoke("tut_MapCancelBtnOff", kMap.cancelBtnOffDelay, [this] { tut_MapCancelBtnOff(); });
}

void MapPanel::tut_MapCancelBtnOff() {
  // Until the lesson points at it, the map stays open.
  engine::SetShown(Child(gm.map, kMap.closeButton), false);
}

void MapPanel::Tut_MapSwipeOff() {
  // Each drag in the lesson arrives here, but only the first starts the timers. Both count from
  // that drag: the hints go at 2 s and the zoom hand comes at 3 s.
  if (oneTimeTut_Swipe) return;
  oneTimeTut_Swipe = true;
  gm.Invoke("Tut_SwipeTxtOff", kMap.swipeTxtOffDelay, [this] { Tut_SwipeTxtOff(); });
  gm.Invoke("Tut_ZoomInHandOn", kMap.zoomInHandDelay, [this] { Tut_ZoomInHandOn(); });
}

void MapPanel::Tut_SwipeTxtOff() {
  GameManager::SetShown(gm.tutorial().tut_MoveMapHand, false);
  GameManager::SetShown(gm.tutorial().tut_SwipeTxt, false);
}

void MapPanel::Tut_ZoomInHandOn() {
  // Ends panning by drag from here on, because OnDragInMinimapRendererArea stops at this flag.
  isMapMoving = false;
  if (PinchScrollDetection* pinch = PinchScroll()) pinch->SetEnabled(true);
  GameManager::SetShown(gm.tutorial().tut_ZoomInHand, true);
}

void MapPanel::Tut_ZoomOutHandOn() {
  gm.prefs().SetInt(keys::ZoomIn, 1);
  // The zoom-out step comes next; a lesson resumed with it marked done
  // would otherwise never get past its hand.
  gm.prefs().SetInt(keys::ZoomOut, 0);
  GameManager::SetShown(gm.tutorial().tut_ZoomOutHand, true);
  if (PinchScrollDetection* pinch = PinchScroll()) pinch->speed = kMap.lessonZoomSpeed;
}

void MapPanel::Tut_ClockOnIcon() {
  engine::SceneObject* first = mapIconsOff.empty() ? nullptr : mapIconsOff.front().get();
  engine::SetShown(first, true);
  // Pinching stops so that zooming does not disturb the view while the hand points at the icon.
  if (PinchScrollDetection* pinch = PinchScroll()) pinch->SetEnabled(false);
  // The map moves to the icon the hand points at, in the middle of the map.
  if (minimap::MinimapCamera* camera = MapCamera(); camera && first) {
    // The reset must come before center() is read, so that the offset is measured from the
    // unpanned map. With the centre at x 100, z 50 and the icon at x 130, z 20, the pan is (30, 0,
    // -30); height is ignored.
    camera->ResetPan();
    const engine::Vector3 offset = first->transform()->position() - camera->center();
    camera->Pan({offset.x, 0.f, offset.z});
  }
  GameManager::SetShown(gm.tutorial().tut_TouchIconHand, true);
  GameManager::SetShown(gm.tutorial().tut_TouchIconTxt, true);
}

void MapPanel::Tut_CloseMapHandOn() {
  GameManager::SetShown(gm.tutorial().tut_CloseMapHand, true);
  if (PinchScrollDetection* pinch = PinchScroll()) pinch->speed = kMap.lessonZoomSpeed;
}

// ---- cars on sale -------------------------------------------------------------

void MapPanel::ShowCarsOnSale() {
  for (const auto& carRef : gm.allCars) {
    engine::SceneObject* car = carRef.get();
    auto* item = car ? car->GetComponent<minimap::MinimapItem>() : nullptr;
    CarCustomizationProcess* record = GameManager::RecordOf(car);
    // A car lacking a marker or a record is skipped, and its marker stays as it was.
    if (!item || !record) continue;
    const bool listed = gm.prefs().GetString(keys::CarOnSale(record->car_Index)) == keys::kTrue;
    // gm.car alone is not enough: walking into a seller's or buyer's volume sets it too, so the
    // player must also be out of sight.
    const bool driven = car == gm.car.get() && !GameManager::IsShown(gm.player);
    item->SetEnabled(listed || driven);
  }
}

void MapPanel::Listen() {
  // Old subscriptions go first, so calling Listen again does not leave each event answered twice.
  subscriptions_.clear();
  engine::EventBus& bus = gm.engine().events();
  // One generic handler serves three event types; it ignores their contents because ShowCarsOnSale
  // works out every car afresh from the store.
  auto refresh = [this](const auto&) { ShowCarsOnSale(); };
  subscriptions_.push_back(bus.Subscribe<game_events::CarListed>(refresh));
  subscriptions_.push_back(bus.Subscribe<game_events::CarWithdrawn>(refresh));
  subscriptions_.push_back(bus.Subscribe<game_events::CarSold>(refresh));
  subscriptions_.push_back(bus.Subscribe<game_events::CarExited>([this](const game_events::CarExited&) {
    // On foot again: the route runs from the player, not the car left behind.
    if (minimapRoutes && gm.player) minimapRoutes->SetStart(gm.player->transform());
    ShowCarsOnSale();
  }));
  // Sets the markers once at the start, for listings stored before any event arrives.
  ShowCarsOnSale();
}

}  // namespace city
