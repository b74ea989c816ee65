#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A flat picture in the world, 1x1 units in the object's XY plane, facing
// -Z; the window draws it tinted by `color` (arrows that fade out).
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
};

}  // namespace engine
