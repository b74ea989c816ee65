#pragma once
// The car's paint: each paint is a body mesh whose first material takes the
// body colour. Painting changes those materials' main colour (a material a
// mesh shares with others changes for all of them: give each car's body a
// material of its own).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/vehicle_customization/loadout.h"

namespace engine {
class MeshRenderer;
}

namespace vehicle_customization {

class PaintManager : public engine::Behaviour {
 public:
  struct Paint {
    engine::Ref<engine::MeshRenderer> bodyRenderer;
  };
  std::vector<Paint> paints;

  void PaintBody(engine::Color color);
  // The first paint's colour (white with no paint).
  engine::Color BodyColor() const;
  // A loadout's paint, unless it has none (alpha 0).
  void Apply(const Loadout& loadout);
};

}  // namespace vehicle_customization
