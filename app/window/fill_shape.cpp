/*
 * Works out which part of the unit square a fill leaves showing, and measures that part. Empty,
 * straight and full fills are settled first as rectangles, so only a partial radial fill reaches
 * the fan code. There, rim points are gathered with their angle along the sweep and sorted by it,
 * which FillArea relies on when it adds up triangles between neighbours.
 */
#include "app/window/fill_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace window {

using engine::FillMethod;
using engine::Vector2;

namespace {

Vector2 RayToEdge(Vector2 c, float degrees) {
  const float a = degrees * engine::kDeg2Rad;
  const Vector2 d{std::cos(a), std::sin(a)};
  float t = std::numeric_limits<float>::max();
  // Near-zero components are skipped: the cosine of 90 degrees can come out slightly negative, and
  // from a centre at x = 0 that would stop the ray at length 0.
  if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  Vector2 p{c.x + d.x * t, c.y + d.y * t};
  return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

// How far along a sweep of direction `sign` from `start` an angle lies, in
// [0, 360).
float Along(float start, float sign, float degrees) {
  // fmod keeps the dividend's sign: start -90, sign -1 and angle 45 give -135, lifted to 225.
  float t = std::fmod((degrees - start) * sign, 360.f);
  return t < 0 ? t + 360.f : t;
}

}  // namespace

FillShape ComputeFill(FillMethod method, int origin, bool clockwise, float amount) {
  FillShape s;
  // clamp would let NaN through, so it is turned into an empty fill first.
  amount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
  if (amount <= 0.f) {
    s.empty = true;
    s.rect = {0, 0, 0, 0};
    return s;
  }
  switch (method) {
    case FillMethod::Horizontal:
      s.rect = origin == engine::kOriginRight ? engine::Rect{1 - amount, 0, amount, 1} : engine::Rect{0, 0, amount, 1};
      return s;
    case FillMethod::Vertical:
      s.rect = origin == engine::kOriginTop ? engine::Rect{0, 1 - amount, 1, amount} : engine::Rect{0, 0, 1, amount};
      return s;
    default: break;
  }
  if (amount >= 1.f) return s;  // the whole image

  Vector2 centre;
  float start = 0, span = 0;
  const int o = ((origin % 4) + 4) % 4;
  if (method == FillMethod::Radial90) {
    static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float inward[4] = {45.f, -45.f, -135.f, 135.f};
    centre = corners[o];
    // Half the span back from the inward diagonal: corner (0, 0) clockwise starts at 90 and sweeps
    // down to 0.
    start = clockwise ? inward[o] + 45.f : inward[o] - 45.f;
    span = 90.f;
  } else if (method == FillMethod::Radial180) {
    static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float inward[4] = {90.f, 0.f, -90.f, 180.f};
    centre = edges[o];
    start = clockwise ? inward[o] + 90.f : inward[o] - 90.f;
    span = 180.f;
  } else {
    static const float starts[4] = {-90.f, 0.f, 90.f, 180.f};
    centre = {0.5f, 0.5f};
    start = starts[o];
    span = 360.f;
  }
  const float sign = clockwise ? -1.f : 1.f;
  const float sweep = span * amount;

  s.isRect = false;
  s.centre = centre;
  std::vector<std::pair<float, Vector2>> pts;
  pts.emplace_back(0.f, RayToEdge(centre, start));
  // The unit square's corners inside the sweep keep the fan exact: between
  // two of them the edge is straight.
  static const Vector2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Vector2& c : square) {
    Vector2 d = c - centre;
    // A Radial90 centre is itself a corner, with no direction of its own.
    if (d.Length() < 1e-6f) continue;
    float ang = std::atan2(d.y, d.x) * engine::kRad2Deg;
    float t = Along(start, sign, ang);
    // Corners at either end are left out, as RayToEdge already supplies those points.
    if (t > 1e-4f && t < sweep - 1e-4f) pts.emplace_back(t, c);
  }
  pts.emplace_back(sweep, RayToEdge(centre, start + sign * sweep));
  std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [t, p] : pts) s.rim.push_back(p);
  return s;
}

float FillArea(const FillShape& s) {
  if (s.empty) return 0.f;
  if (s.isRect) return s.rect.width * s.rect.height;
  float area = 0;
  for (size_t i = 0; i + 1 < s.rim.size(); ++i) {
    Vector2 a = s.rim[i] - s.centre, b = s.rim[i + 1] - s.centre;
    // fabs lets clockwise sweeps, whose cross products are negative, count as positive area.
    area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

}  // namespace window
