/*
 * Takes a car out of play for the shops and hands it back in two steps: DisableCustomization only
 * schedules FinishDisable, which does the actual leaving.
 */
#include "platform/vehicle_customization/customization_mode_controller.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"

namespace vehicle_customization {

// The name must stay the same as the one DisableCustomization passes to Invoke.
void CustomizationModeController::Awake() { RegisterMethod("FinishDisable", [this] { FinishDisable(); }); }

void CustomizationModeController::EnableCustomization(vehicle::CarController& car) {
  if (engine::Transform* spot = location.get()) {
    car.transform()->SetPositionAndRotation(spot->position(), spot->rotation());
    // Brings physics in line with the transform just written, before the car is stopped.
    engine().physics().SyncTransforms();
  }
  car.Stop();
  car.SetInputs(0.f, 1.f, 0.f);
  car.SetCanControl(false);
  car_ = &car;
  customizing_ = true;
  leaving_ = false;
}

void CustomizationModeController::DisableCustomization() {
  // Further requests are dropped until FinishDisable has run.
  if (leaving_) return;
  leaving_ = true;
  Invoke("FinishDisable", 0.f);
}

void CustomizationModeController::FinishDisable() {
  if (engine::SceneObject* canvas = modificationCanvas.get())
    if (engine::SceneObject* shops = canvas->GetChild(kShopsChild)) shops->SetActive(false);
  if (engine::SceneObject* driving = drivingCanvas.get()) driving->SetActive(true);
  if (vehicle::CarController* c = car_.get()) c->SetCanControl(true);
  customizing_ = false;
  leaving_ = false;
  // Raised last, with both flags already cleared, so listeners see isCustomizing() false while
  // car() still gives the car.
  onDisabled.Invoke();
}

}  // namespace vehicle_customization
