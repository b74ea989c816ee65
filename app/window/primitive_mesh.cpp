/*
 * Generates the vertices and triangle indices of the basic shapes. Each shape is put together from
 * flat faces, lathed rings or discs, which append to one MeshData and index relative to the
 * vertices already in it. BuildPrimitive then passes the result through OrientOutwards, so the
 * shape code has to get normals right but may list corners in either direction.
 */
#include "app/window/primitive_mesh.h"

#include <cmath>
#include <utility>

namespace window {

using engine::Vector3;

namespace {

constexpr float kTau = 2.f * engine::kPi;

// Returns the new vertex's index. Nothing is shared or looked up, so faces that meet at an edge
// keep separate normals and the edge stays sharp.
uint32_t Add(MeshData& m, Vector3 p, Vector3 n) {
  m.vertices.push_back({p, n.Normalized()});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Splits along the a-c diagonal. The corners must run around the outline; in a crossed order the
// two triangles would overlap.
void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat face: four corners in order around `n`.
void Face(MeshData& m, Vector3 n, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
  Quad(m, Add(m, p0, n), Add(m, p1, n), Add(m, p2, n), Add(m, p3, n));
}

// Rings of latitude from `y0` to `y1` around the Y axis, each point given by
// (ring, segment) -> position and normal.
template <class Fn>
void Lathe(MeshData& m, int rings, int segments, Fn&& point) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Both loops include their end: the last segment repeats the first one's position, so the quads
  // at the seam need no wrap-around.
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      auto [p, n] = point(r, s);
      Add(m, p, n);
    }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // With 24 segments a row has 25 vertices, so ring 1, segment 2 starts at base + 27 and its
      // neighbour on the next ring is base + 52.
      uint32_t a = base + r * row + s;
      Quad(m, a, a + 1, a + 1 + row, a + row);
    }
}

void Disc(MeshData& m, float y, float radius, int segments, Vector3 n) {
  // The disc has its own rim vertices, because its flat normal differs from that of the side it
  // closes.
  const uint32_t centre = Add(m, {0, y, 0}, n);
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = kTau * s / segments;
    Add(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
  }
  for (int s = 0; s < segments; ++s) m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
}

// The generators above care about shape, not winding; this pass turns every
// triangle to face the way its vertex normals point, so culling can rely on it.
void OrientOutwards(MeshData& m) {
  // Written as i + 2 < size because size - 2 would wrap around on an empty, unsigned count.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
    Vector3 n = a.normal + b.normal + c.normal;
    // Swapping two corners reverses the winding. For (0,0,0), (1,0,0), (0,0,1) with normals up,
    // the cross product is (0,-1,0), so the dot product is negative and the triangle is turned.
    if (Vector3::Dot(face, n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  // Degenerate triangles at the poles of lathed shapes add nothing.
  std::vector<uint32_t> kept;
  kept.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]].position;
    const auto& b = m.vertices[m.indices[i + 1]].position;
    const auto& c = m.vertices[m.indices[i + 2]].position;
    // The cross product's length is twice the area, so this drops triangles with a length below
    // 1e-7.
    if (Vector3::Cross(b - a, c - a).SqrMagnitude() < 1e-14f) continue;
    kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
  }
  m.indices.swap(kept);
}

MeshData Cube() {
  MeshData m;
  // Half an edge: the cube is one unit wide, so an item's scale is its size.
  const float h = 0.5f;
  Face(m, {1, 0, 0}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
  Face(m, {-1, 0, 0}, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
  Face(m, {0, 1, 0}, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
  Face(m, {0, -1, 0}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  Face(m, {0, 0, 1}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
  Face(m, {0, 0, -1}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
  return m;
}

MeshData Sphere() {
  MeshData m;
  const int rings = 16, segments = 24;
  Lathe(m, rings, segments, [&](int r, int s) {
    // Ring 8 of 16 is the equator. On a sphere around the origin the normal is the position's
    // direction, so the position is just the normal times the radius 0.5.
    float polar = engine::kPi * r / rings;  // 0 at the top
    float az = kTau * s / segments;
    Vector3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
    return std::pair{n * 0.5f, n};
  });
  return m;
}

MeshData Cylinder() {
  MeshData m;
  const int segments = 24;
  Lathe(m, 1, segments, [&](int r, int s) {
    // Two rings at y = 1 and -1 form the side, with normals pointing level outwards; the discs
    // below close the ends. The cylinder is 2 high and 1 across.
    float az = kTau * s / segments;
    Vector3 n{std::cos(az), 0, std::sin(az)};
    return std::pair{Vector3{n.x * 0.5f, r == 0 ? 1.f : -1.f, n.z * 0.5f}, n};
  });
  Disc(m, 1.f, 0.5f, segments, {0, 1, 0});
  Disc(m, -1.f, 0.5f, segments, {0, -1, 0});
  return m;
}

MeshData Capsule() {
  MeshData m;
  const int half = 8, segments = 24;
  // Top cap, straight side and bottom cap as one lathe: rings 0..half are the
  // upper hemisphere (centred at y = 0.5), half+1..2*half+1 the lower one.
  Lathe(m, 2 * half + 1, segments, [&](int r, int s) {
    float az = kTau * s / segments;
    bool upper = r <= half;
    // Rings 8 and 9 both get k = 8, the equator, once at y = 0.5 and once at -0.5. The strip
    // between them is the straight side, and the whole capsule reaches from y = 1 to -1.
    int k = upper ? r : r - 1;
    float polar = engine::kPi * k / (2 * half);
    Vector3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
    Vector3 p = n * 0.5f + Vector3{0, upper ? 0.5f : -0.5f, 0};
    return std::pair{p, n};
  });
  return m;
}

MeshData Plane() {
  MeshData m;
  // Ten units on a side, unlike the one-unit quad, so a scale of 2 covers 20 units.
  Face(m, {0, 1, 0}, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
  m.twoSided = true;
  return m;
}

MeshData QuadShape() {
  MeshData m;
  // The normal is -Z, towards a viewer who looks along +Z.
  Face(m, {0, 0, -1}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  m.twoSided = true;
  return m;
}

}  // namespace

MeshData BuildPrimitive(MeshShape shape) {
  MeshData m;
  switch (shape) {
    case MeshShape::Cube: m = Cube(); break;
    case MeshShape::Sphere: m = Sphere(); break;
    case MeshShape::Cylinder: m = Cylinder(); break;
    case MeshShape::Capsule: m = Capsule(); break;
    case MeshShape::Plane: m = Plane(); break;
    case MeshShape::Quad: m = QuadShape(); break;
  }
  // Needed after every shape, as the lathe and disc code does not care about winding. A shape
  // value outside the cases leaves an empty mesh, which passes through unchanged.
  OrientOutwards(m);
  return m;
}

}  // namespace window
