#pragma once
// The geometry of the primitive shapes the scenes are built from, at their
// unit sizes: cube 1 m on a side, sphere 1 m across, cylinder and capsule
// 1 m across and 2 m tall, plane 10 m x 10 m facing up, quad 1 m x 1 m facing
// -Z (towards a camera in its default pose). Every triangle is wound so that
// (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/mesh_renderer.h"

namespace window {

using MeshShape = engine::PrimitiveType;
constexpr int kMeshShapeCount = 6;

struct MeshVertex {
  engine::Vector3 position;
  engine::Vector3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  bool twoSided = false;          // flat shapes are seen from both sides
};

MeshData BuildPrimitive(MeshShape shape);

}  // namespace window
