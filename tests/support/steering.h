#pragma once
// Where a point lies from a car, as a driver judges it: how far it is to
// the side (the wheel to turn) and how far ahead. Shared by the tests that
// drive by the controls and by the frame benchmarks, so both steer alike.
#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace testing_support {

struct Bearing {
  float distance = 0.f;  // on the ground, to the point
  float side = 0.f;      // the point's direction on the car's right (-1..1)
  float ahead = 0.f;     // the same along the way the car goes (-1..1)
  // The wheel for the point: turned in proportion while the point is ahead,
  // full lock toward its side once it is behind.
  float Steer(float gain) const { return ahead > 0.f ? std::clamp(side * gain, -1.f, 1.f) : (side >= 0.f ? 1.f : -1.f); }
};

// `reverse`: the car goes backwards, so "ahead" is behind its tail; a wheel
// turned right swings the tail right, so the same sign brings either end
// toward a point on that side.
inline Bearing BearingOf(const engine::Transform& car, engine::Vector3 point, bool reverse = false) {
  const engine::Vector3 at = car.position();
  engine::Vector3 d{point.x - at.x, 0.f, point.z - at.z};
  Bearing b;
  b.distance = d.Magnitude();
  d = d * (1.f / std::max(b.distance, 1e-3f));
  engine::Vector3 forward = car.forward();
  forward.y = 0.f;
  forward = forward * (1.f / std::max(forward.Magnitude(), 1e-4f));
  const engine::Vector3 right{forward.z, 0.f, -forward.x};
  const engine::Vector3 heading = reverse ? forward * -1.f : forward;
  b.side = d.x * right.x + d.z * right.z;
  b.ahead = d.x * heading.x + d.z * heading.z;
  return b;
}

}  // namespace testing_support
