#pragma once
// The car's spoiler set: one model per spoiler, at most one shown. A
// spoiler bought for the car is marked isPurchased; the spoiler of a loaded
// loadout counts as bought (only a bought spoiler is ever kept).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "platform/vehicle_customization/loadout.h"

namespace engine {
class SceneObject;
}

namespace vehicle_customization {

class SpoilerManager : public engine::Behaviour {
 public:
  struct Spoiler {
    engine::Ref<engine::SceneObject> model;
    bool isPurchased = false;
  };
  std::vector<Spoiler> spoilers;

  // Shows spoiler `index` alone; -1 (or an index outside the set) shows none.
  void SetSpoiler(int index);
  int currentSpoiler() const { return current_; }
  void Apply(const Loadout& loadout);

 private:
  int current_ = -1;
};

}  // namespace vehicle_customization
