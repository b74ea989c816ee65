#pragma once
// Matrices for the 3D view. The world is left-handed (+X right, +Y up, +Z
// forward) and so is camera space: the camera looks along its own +Z. The
// projections below map that straight onto OpenGL's clip space (x right,
// y up, depth growing into the screen), so nothing is mirrored on the way.
// Matrices are column-major, as OpenGL takes them.
#include <array>

#include "engine/core/math.h"

namespace window {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  std::array<float, 16> m{};  // m[col * 4 + row]
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }

  static Mat4 Identity();
  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  engine::Vector3 TransformPoint(engine::Vector3 p) const;   // with the w divide
  engine::Vector3 TransformVector(engine::Vector3 v) const;  // w = 0
};

// The 3x3 matrix that carries normals (inverse transpose of the upper 3x3),
// column-major.
using Mat3 = std::array<float, 9>;

Mat4 Translation(engine::Vector3 t);
Mat4 Scaling(engine::Vector3 s);
Mat4 Rotation(engine::Quaternion q);
// Translation * Rotation * Scale: an object's model matrix.
Mat4 TRS(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
// World to camera space for a camera at `position` turned by `rotation`
// (scale ignored, as cameras ignore it).
Mat4 ViewMatrix(engine::Vector3 position, engine::Quaternion rotation);
// Vertical field of view in degrees; depth maps near -> -1, far -> +1.
Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
Mat3 NormalMatrix(const Mat4& model);

// Where a world point lands in a viewport of `width` x `height` pixels, top-left
// origin, as a screenshot shows it. `visible` is false behind the camera or
// outside the depth range.
struct ScreenPoint {
  float x = 0, y = 0;
  float depth = 0;  // NDC depth, -1 near .. 1 far
  bool visible = false;
};
ScreenPoint WorldToScreen(const Mat4& viewProjection, engine::Vector3 world, int width, int height);

}  // namespace window
