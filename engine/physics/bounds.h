/*
 * A world-space box kept as centre and half size, so each test is one distance comparison per
 * axis.
 */
#pragma once
#include <cmath>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // Points on a face count as inside.
  bool Contains(Vector3 p) const {
    return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
           std::fabs(p.z - center.z) <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    // Touching counts: half sizes 1 and 2 still meet at centre distance 3.
    return std::fabs(o.center.x - center.x) <= extents.x + o.extents.x &&
           std::fabs(o.center.y - center.y) <= extents.y + o.extents.y &&
           std::fabs(o.center.z - center.z) <= extents.z + o.extents.z;
  }
};

}  // namespace engine
