/*
 * Switches the spoiler models on and off to match one index.
 */
#include "platform/vehicle_customization/spoiler_manager.h"

#include "engine/core/scene_object.h"

namespace vehicle_customization {

void SpoilerManager::SetSpoiler(int index) {
  bool valid = index >= 0 && index < static_cast<int>(spoilers.size());
  current_ = valid ? index : -1;
  for (int i = 0; i < static_cast<int>(spoilers.size()); ++i)
    if (auto* m = spoilers[static_cast<size_t>(i)].model.get()) m->SetActive(i == current_);
}

void SpoilerManager::Apply(const Loadout& loadout) {
  SetSpoiler(loadout.spoiler);
  // SetSpoiler has turned an index outside the set into -1, so current_ is a valid subscript here.
  if (current_ >= 0) spoilers[static_cast<size_t>(current_)].isPurchased = true;
}

}  // namespace vehicle_customization
