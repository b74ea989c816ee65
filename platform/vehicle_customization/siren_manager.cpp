/*
 * Sets every light bar on each change, so the one shown before goes off; with 3 sirens, index 3
 * becomes -1.
 */
#include "platform/vehicle_customization/siren_manager.h"

#include "engine/core/scene_object.h"

namespace vehicle_customization {

void SirenManager::SetSiren(int index) {
  bool valid = index >= 0 && index < static_cast<int>(sirens.size());
  current_ = valid ? index : -1;
  for (int i = 0; i < static_cast<int>(sirens.size()); ++i)
    if (auto* s = sirens[static_cast<size_t>(i)].get()) s->SetActive(i == current_);
}

}  // namespace vehicle_customization
