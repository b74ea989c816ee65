#pragma once
// One wheel of the vehicle package's wheel set: what a car's four wheel
// objects look like when it wears it. The tyre is the wheel object's own
// mesh; the rim is its child "Rim", a slightly wider disc inside the tyre.
#include <string>

#include "engine/core/math.h"
#include "engine/media/mesh_renderer.h"

namespace vehicle {

struct WheelModel {
  std::string name;
  engine::PrimitiveType tyreShape = engine::PrimitiveType::Cylinder;
  engine::Color tyreColor{0.08f, 0.08f, 0.08f, 1.f};
  engine::PrimitiveType rimShape = engine::PrimitiveType::Cylinder;
  engine::Color rimColor{0.7f, 0.7f, 0.72f, 1.f};
  float diameter = 0.7f;   // metres across the tyre
  float width = 0.26f;     // metres
  float rimShare = 0.65f;  // rim diameter as a share of the tyre's
};

}  // namespace vehicle
