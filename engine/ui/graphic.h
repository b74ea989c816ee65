#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Something the window paints in a widget's rectangle: a colour, and
// whether it catches the pointer.
class Graphic : public Component {
 public:
  explicit Graphic(Color c = Color::White()) : color(c) {}
  Color color;
  bool raycastTarget = true;
};

}  // namespace engine
