#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

// A light the window shades with: a directional light shines along its
// object's forward; point and spot lights reach `range` from the object.
class Light : public Component {
 public:
  explicit Light(LightType t = LightType::Directional) : type(t) {}
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;  // degrees, full cone
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.f;
};

}  // namespace engine
