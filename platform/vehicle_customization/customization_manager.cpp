/*
 * Runs shop operations on the current vehicle: each one fetches the holder, asks it for the
 * component concerned, lets that component change the car and then writes the result into the
 * holder's loadout. Either lookup can fail, which logs a warning and leaves the loadout as it was.
 * Prices and payment play no part here.
 */
#include "platform/vehicle_customization/customization_manager.h"

#include <string>

#include "engine/core/log.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/siren_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"

namespace vehicle_customization {

namespace {
// Passes `component` through unchanged, null included, so the caller still has to test the result;
// `operation` and `what` only word the warning.
template <class T>
T* Need(engine::Log& log, T* component, const char* operation, const char* what) {
  if (!component) log.Warning(std::string("customization: ") + operation + ": the car has no " + what);
  return component;
}
}  // namespace

LoadoutHolder* CustomizationManager::Vehicle(const char* operation) {
  LoadoutHolder* v = currentVehicle.get();
  if (!v) log().Warning(std::string("customization: ") + operation + " without a current vehicle");
  return v;
}

void CustomizationManager::Paint(engine::Color color) {
  LoadoutHolder* v = Vehicle("paint");
  if (!v) return;
  if (auto* p = Need(log(), v->GetPaintManager(), "paint", "paint manager")) {
    p->PaintBody(color);
    // Recorded in memory only. Of the operations here ChangeWheels alone calls SaveLoadout, so
    // after the others saving is left to the caller.
    v->loadout.paint = color;
  }
}

void CustomizationManager::ChangeWheels(int index) {
  LoadoutHolder* v = Vehicle("change wheels");
  if (!v) return;
  auto* w = Need(log(), v->GetWheelManager(), "change wheels", "wheel manager");
  if (!w) return;
  // A refused index returns before the loadout is touched, so a wheel that isn't in the set is
  // neither recorded nor saved.
  if (!w->ChangeWheels(index)) {
    log().Warning("customization: no wheel " + std::to_string(index) + " in the wheel set");
    return;
  }
  v->loadout.wheel = index;
  v->SaveLoadout();
}

void CustomizationManager::UpgradeSpeed() {
  LoadoutHolder* v = Vehicle("upgrade speed");
  if (!v) return;
  if (auto* u = Need(log(), v->GetUpgradeManager(), "upgrade speed", "upgrade manager")) {
    u->UpgradeEngine();
    // The level is read back from the manager after the upgrade rather than counted up here, so
    // the loadout holds whatever level the manager ended on.
    v->loadout.engineLevel = u->engineLevel;
  }
}

void CustomizationManager::UpgradeHandling() {
  LoadoutHolder* v = Vehicle("upgrade handling");
  if (!v) return;
  if (auto* u = Need(log(), v->GetUpgradeManager(), "upgrade handling", "upgrade manager")) {
    u->UpgradeHandling();
    v->loadout.handlingLevel = u->handlingLevel;
  }
}

void CustomizationManager::UpgradeBrake() {
  LoadoutHolder* v = Vehicle("upgrade brake");
  if (!v) return;
  if (auto* u = Need(log(), v->GetUpgradeManager(), "upgrade brake", "upgrade manager")) {
    u->UpgradeBrake();
    v->loadout.brakeLevel = u->brakeLevel;
  }
}

void CustomizationManager::Spoiler(int index) {
  LoadoutHolder* v = Vehicle("spoiler");
  if (!v) return;
  if (auto* s = Need(log(), v->GetSpoilerManager(), "spoiler", "spoiler manager")) {
    s->SetSpoiler(index);
    // Records what the manager reports as current, not the index asked for, so the two agree even
    // if they differ from `index`. Siren does the same.
    v->loadout.spoiler = s->currentSpoiler();
  }
}

void CustomizationManager::Siren(int index) {
  LoadoutHolder* v = Vehicle("siren");
  if (!v) return;
  if (auto* s = Need(log(), v->GetSirenManager(), "siren", "siren manager")) {
    s->SetSiren(index);
    v->loadout.siren = s->currentSiren();
  }
}

const std::vector<vehicle::WheelModel>& CustomizationManager::changeableWheels() const { return ChangeableWheels(); }

}  // namespace vehicle_customization
