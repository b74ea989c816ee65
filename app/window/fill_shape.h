#pragma once
// The part of a Filled image that shows, worked out in the image's unit
// square (0..1 both ways, y up): a sub-rectangle for the straight fills, a
// fan around a centre for the radial ones. Radial sweeps go by angle, so a
// quarter of a full circle shows a quarter of a square image.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"

namespace window {

struct FillShape {
  bool empty = false;
  bool isRect = true;
  engine::Rect rect{0, 0, 1, 1};  // isRect: the part shown
  engine::Vector2 centre;         // !isRect: the fan's hub ...
  std::vector<engine::Vector2> rim;  // ... and its outer points, in sweep order
};

FillShape ComputeFill(engine::FillMethod method, int origin, bool clockwise, float amount);

// The shape's area in the unit square (tests; a full fill is 1).
float FillArea(const FillShape& shape);

}  // namespace window
