/*
 * Finds the toolkit components below the holder's object and passes the loadout to those present.
 * Lookup is lazy: the getters share one helper that fills the mutable references, which is why
 * they can be const.
 */
#include "platform/vehicle_customization/loadout_holder.h"

#include "engine/core/scene_object.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle_customization/paint_manager.h"
#include "platform/vehicle_customization/siren_manager.h"
#include "platform/vehicle_customization/spoiler_manager.h"
#include "platform/vehicle_customization/upgrade_manager.h"
#include "platform/vehicle_customization/wheel_manager.h"

namespace vehicle_customization {

namespace {
template <class T>
T* Find(const LoadoutHolder& holder, engine::Ref<T>& cache) {
  // Only a hit is kept. While a component is missing the search runs again on each call, so one
  // added later, as when a kit is fitted, is still found.
  if (!cache) cache = holder.gameObject()->GetComponentInChildren<T>(true);
  return cache.get();
}
}  // namespace

vehicle::CarController* LoadoutHolder::GetCarController() const { return Find(*this, carController); }
PaintManager* LoadoutHolder::GetPaintManager() const { return Find(*this, paintManager); }
WheelManager* LoadoutHolder::GetWheelManager() const { return Find(*this, wheelManager); }
UpgradeManager* LoadoutHolder::GetUpgradeManager() const { return Find(*this, upgradeManager); }
SpoilerManager* LoadoutHolder::GetSpoilerManager() const { return Find(*this, spoilerManager); }
SirenManager* LoadoutHolder::GetSirenManager() const { return Find(*this, sirenManager); }

// Uses `loadout` as it stands and doesn't call LoadLoadout, so a stored loadout has to be loaded
// first.
void LoadoutHolder::ApplyLoadout() {
  if (auto* p = GetPaintManager()) p->Apply(loadout);
  if (auto* w = GetWheelManager()) w->Apply(loadout);
  if (auto* u = GetUpgradeManager()) u->Apply(loadout);
  if (auto* s = GetSpoilerManager()) s->Apply(loadout);
  if (auto* s = GetSirenManager()) s->Apply(loadout);
}

}  // namespace vehicle_customization
