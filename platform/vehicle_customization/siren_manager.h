#pragma once
// The car's siren set: one light bar per siren, at most one shown.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "platform/vehicle_customization/loadout.h"

namespace engine {
class SceneObject;
}

namespace vehicle_customization {

class SirenManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> sirens;

  // Shows siren `index` alone; -1 (or an index outside the set) shows none.
  void SetSiren(int index);
  int currentSiren() const { return current_; }
  void Apply(const Loadout& loadout) { SetSiren(loadout.siren); }

 private:
  int current_ = -1;
};

}  // namespace vehicle_customization
