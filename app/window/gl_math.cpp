/*
 * Builds and applies the 4x4 matrices that carry a point from model space through world and camera
 * space to clip space and finally to pixels. Vectors are columns multiplied on the right, so the
 * rightmost matrix of a product acts first and a full chain reads projection * view * model. A
 * default Mat4 is all zeros, which is why most builders start from Identity and Perspective fills
 * in its few elements by hand. The functions hold no state.
 */
#include "app/window/gl_math.h"

#include <cmath>

namespace window {

using engine::Quaternion;
using engine::Vector3;

Mat4 Mat4::Identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.at(i, i) = 1.f;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int row = 0; row < 4; ++row) {
    float s = 0;
    for (int k = 0; k < 4; ++k) s += at(row, k) * in[k];
    out[row] = s;
  }
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Mat4::TransformPoint(Vector3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1.f};
  // With w almost zero the divide would blow up, so such a point comes back undivided.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1.f;
  return {r.x / w, r.y / w, r.z / w};
}

Vector3 Mat4::TransformVector(Vector3 v) const {
  Vec4 r = *this * Vec4{v.x, v.y, v.z, 0.f};
  return {r.x, r.y, r.z};
}

Mat4 Translation(Vector3 t) {
  Mat4 r = Mat4::Identity();
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Scaling(Vector3 s) {
  Mat4 r = Mat4::Identity();
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Rotation(Quaternion q) {
  // Columns are the images of the axes, which keeps this in step with
  // Quaternion's own rotation of vectors whatever its handedness.
  Mat4 r = Mat4::Identity();
  const Vector3 axes[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  return r;
}

Mat4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  // Applied right to left: scale along the object's own axes, then turn, then move. In another
  // order the offset would be scaled or turned as well.
  return Translation(position) * Rotation(rotation) * Scaling(scale);
}

Mat4 ViewMatrix(Vector3 position, Quaternion rotation) {
  // The inverse of a rigid move: transpose the rotation, then undo the offset.
  Mat4 rot = Rotation(rotation.Normalized());
  // The transpose equals the inverse only for a pure rotation, hence the normalised quaternion
  // above. An unturned camera at (0, 0, -10) sends the world's origin to (0, 0, 10), ten units
  // ahead.
  Mat4 inv = Mat4::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv.at(r, c) = rot.at(c, r);
  return inv * Translation(-position);
}

Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1.f / std::tan(fovYDegrees * engine::kDeg2Rad * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / (aspect > 1e-6f ? aspect : 1.f);
  r.at(1, 1) = f;
  // With near 1 and far 3 these two terms are 2 and -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3
  // = 1. The planes must differ.
  r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.at(2, 3) = -2.f * farPlane * nearPlane / (farPlane - nearPlane);
  // w becomes camera-space z, so it is positive in front of the camera and the later divide
  // shrinks what is far.
  r.at(3, 2) = 1.f;
  return r;
}

Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  Mat4 r = Mat4::Identity();
  // Each axis maps its range onto -1..1: left 0 and right 10 give scale 0.2 and offset -1. The two
  // ends of a range must differ.
  r.at(0, 0) = 2.f / (right - left);
  r.at(1, 1) = 2.f / (top - bottom);
  r.at(2, 2) = 2.f / (farPlane - nearPlane);
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Mat3 NormalMatrix(const Mat4& model) {
  const float a = model.at(0, 0), b = model.at(0, 1), c = model.at(0, 2);
  const float d = model.at(1, 0), e = model.at(1, 1), f = model.at(1, 2);
  const float g = model.at(2, 0), h = model.at(2, 1), i = model.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  // A model flattened along an axis has determinant zero; this keeps the division below finite.
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  // inverse = adjugate / det; its transpose has the cofactors in place.
  const float s = 1.f / det;
  // Column-major: element (row, col) at [col * 3 + row]; (inverse)^T(row, col)
  // = cofactor(row, col).
  Mat3 n{};
  const float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) n[col * 3 + r] = cof[r][col] * s;
  return n;
}

ScreenPoint WorldToScreen(const Mat4& viewProjection, Vector3 world, int width, int height) {
  Vec4 c = viewProjection * Vec4{world.x, world.y, world.z, 1.f};
  ScreenPoint p;
  // At or behind the camera plane the divide would fail or mirror the point, so the default
  // result, not visible, is returned.
  if (c.w <= 1e-6f) return p;
  const float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
  p.x = (nx * 0.5f + 0.5f) * static_cast<float>(width);
  // NDC y grows upwards and pixel rows downwards: ny = 0.5 in a 600 pixel viewport lands on row
  // 150.
  p.y = (1.f - (ny * 0.5f + 0.5f)) * static_cast<float>(height);
  p.depth = nz;
  // Only depth is tested, so a point beyond the viewport's sides still counts as visible, with x
  // or y out of range.
  p.visible = nz >= -1.f && nz <= 1.f;
  return p;
}

}  // namespace window
