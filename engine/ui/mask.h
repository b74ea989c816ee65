#pragma once
#include "engine/core/component.h"

namespace engine {

// Clips the drawing and the pointer of everything below its object to the
// object's rectangle (a scroll view's viewport).
class RectMask2D : public Component {};

// The same clip, shaped by the object's own image; showMaskGraphic false
// hides that image while it still clips.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
