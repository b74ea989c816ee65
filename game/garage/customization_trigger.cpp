/*
 * Runs the garage spot that puts a car into customization mode. The volume passes an entering
 * collider to CarEntered, which finds the car and starts the Entering routine; that works through
 * timed steps behind the fade panel, 3.5 scaled seconds of waits in all, and ends with the shops
 * on screen. `entering_` blocks a second start during the sequence, and `vehicle` blocks one
 * afterwards until Update sees that the car has gone far enough away.
 */
#include "game/garage/customization_trigger.h"

#include "engine/core/engine.h"
#include "engine/core/shown.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/cars/car_col_detection.h"
#include "game/garage/garage_manager.h"
#include "game/state/keys.h"
#include "platform/tween/tween.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/showroom_camera.h"
#include "platform/vehicle_customization/customization_mode_controller.h"

namespace {
// The modification canvas's child that holds the shops.
constexpr int kShopsChild = vehicle_customization::CustomizationModeController::kShopsChild;

tween::Tween* FadeOf(const engine::Ref<engine::SceneObject>& panel) {
  return panel ? panel->GetComponent<tween::Tween>() : nullptr;
}
}  // namespace

void CustomizationSpotVolume::OnTriggerEnter(engine::Collider* other) {
  if (CustomizationTrigger* s = spot.get()) s->CarEntered(other);
}

void CustomizationTrigger::CarEntered(engine::Collider* other) {
  if (!other || entering_ || vehicle) return;
  engine::SceneObject* body = other->gameObject();
  if (!body || !body->CompareTag("Car")) return;
  // The tagged body may be a child of the car, so the controller is looked for upwards from it. A
  // tagged body with no controller above it is ignored.
  vehicle::CarController* car = body->GetComponentInParent<vehicle::CarController>();
  if (!car) return;
  carController = car;
  StartCoroutine(Entering());
}

engine::Routine CustomizationTrigger::Entering() {
  entering_ = true;
  GarageManager* gm = GarageManager::Instance(engine());
  vehicle::CarController* car = carController.get();
  if (!gm || !car) {
    entering_ = false;
    co_return;
  }
  auto* mode = gm->customizationDemoScript.get();

  // Control goes before the first wait, so the player cannot drive off the spot while the fade
  // comes in.
  car->SetCanControl(false);
  if (engine::SceneObject* fade = gm->cust_FadePanel.get()) {
    fade->SetActive(true);
    if (tween::Tween* t = FadeOf(gm->cust_FadePanel)) t->PlayBackward();
  }
  if (auto* cam = gm->showroomCameraScript.get()) cam->target = camTarget;
  if (mode) mode->location = locationTarget;
  co_await engine::Wait(kFadeIn);

  // The car is looked up again after each wait, since it may have been destroyed while the routine
  // was suspended; the pointer from before the wait must not be used.
  car = carController.get();
  if (!car) co_return;
  if (mode) mode->EnableCustomization(*car);
  engine::SetShown(trigger, false);
  // Update frees the spot only when `vehicle` is set and the marker is hidden. Both happen here
  // with no wait between them, so it never sees one without the other.
  vehicle = car;
  car->SetKinematic(true);
  engine::SetShown(gm->playerInCar, false);
  co_await engine::Wait(kSettle);

  car = carController.get();
  if (!car) co_return;
  if (tween::Tween* t = FadeOf(gm->cust_FadePanel)) t->Restart();
  // The car was kinematic only for the settle wait; physics takes it back before the picture
  // returns.
  car->SetKinematic(false);
  car->Repair();
  if (auto* world = car->GetComponent<Car_Col_Detection>(); world && world->mudBody && world->mudBody->activeSelf())
    world->mudBody->SetActive(false);
  co_await engine::Wait(kFadeOut);

  engine::SetShown(gm->cust_FadePanel, false);
  if (mode) engine::SetShown(mode->drivingCanvas, false);
  if (engine::SceneObject* canvas = mode ? mode->modificationCanvas.get() : nullptr) {
    canvas->SetActive(true);
    if (engine::SceneObject* shops = canvas->GetChild(kShopsChild)) shops->SetActive(true);
  }
  engine::SetShown(gm->cashCanvas, true);
  // The colour prompt opens the lesson; buying the colour later replaces it with the wheel prompt.
  if (gm->tutorialPending()) engine::SetShown(gm->tut_Color, true);
  entering_ = false;
}

void CustomizationTrigger::Update() {
  vehicle::CarController* car = vehicle.get();
  if (!car || !trigger || trigger->activeSelf()) return;
  // The comparison is strict: at exactly 30 units the spot stays taken, at 30.1 it is freed.
  // Clearing `vehicle` is what lets CarEntered accept a car again.
  if (engine::Vector3::Distance(transform()->position(), car->transform()->position()) > kReArmDistance) {
    if (!trigger->activeInHierarchy()) trigger->SetActive(true);
    vehicle = nullptr;
  }
}
