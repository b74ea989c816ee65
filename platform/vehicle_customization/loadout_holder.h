#pragma once
// The car's side of the customization toolkit: a car's loadout and the
// toolkit components that put it on the car. The game derives its own
// holder from this one to store and load the loadout; the toolkit's
// customization manager records every change in `loadout` and calls
// SaveLoadout where the package saves.
//
// The components are found among the car's children on first use and kept;
// any of them may be missing, and is then skipped.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "platform/vehicle_customization/loadout.h"

namespace vehicle {
class CarController;
}

namespace vehicle_customization {

class PaintManager;
class WheelManager;
class UpgradeManager;
class SpoilerManager;
class SirenManager;

class LoadoutHolder : public engine::Behaviour {
 public:
  Loadout loadout;

  vehicle::CarController* GetCarController() const;
  PaintManager* GetPaintManager() const;
  WheelManager* GetWheelManager() const;
  UpgradeManager* GetUpgradeManager() const;
  SpoilerManager* GetSpoilerManager() const;
  SirenManager* GetSirenManager() const;

  // Each present component puts `loadout` on the car, in the order paint,
  // wheel, upgrade, spoiler, siren.
  void ApplyLoadout();

  // Where the loadout is kept is the game's: the toolkit's own holder keeps
  // it in memory only.
  virtual void LoadLoadout() {}
  virtual void SaveLoadout() {}

 protected:
  mutable engine::Ref<vehicle::CarController> carController;
  mutable engine::Ref<PaintManager> paintManager;
  mutable engine::Ref<WheelManager> wheelManager;
  mutable engine::Ref<UpgradeManager> upgradeManager;
  mutable engine::Ref<SpoilerManager> spoilerManager;
  mutable engine::Ref<SirenManager> sirenManager;
};

}  // namespace vehicle_customization
