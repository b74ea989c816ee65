#pragma once
// Fits a car with the toolkit's per-car components, the way the package's
// cars come: under a child "CustomizationKit" of the car, a paint manager
// (one paint per body mesh given), a wheel manager, a spoiler manager with
// the package's four spoilers built on the car's boot (hidden), a siren
// manager with its two light bars on the roof (hidden), and under its child
// "Upgrades" the upgrade manager with the engine, handling and brake
// components on its children 0, 1 and 2.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace vehicle_customization {

class PaintManager;

// Where the spoilers and sirens sit, in the car's own space.
struct KitPlacement {
  float bootTop = 1.2f;   // height of the boot lid
  float rear = -2.2f;     // z of the car's back
  float roofTop = 1.73f;  // height of the roof
  float roofZ = -0.2f;    // z of the roof's middle
};

// The names of the package's spoilers and sirens, by index.
constexpr const char* kSpoilerNames[] = {"Spoiler_Lip", "Spoiler_Wing", "Spoiler_HighWing", "Spoiler_GT"};
constexpr const char* kSirenNames[] = {"Siren_Police", "Siren_Amber"};

// Returns the kit's root object. A car fitted already is left as it is.
engine::SceneObject* FitCustomizationKit(engine::SceneObject* car, const std::vector<engine::MeshRenderer*>& bodies,
                                         const KitPlacement& placement = {});

}  // namespace vehicle_customization
