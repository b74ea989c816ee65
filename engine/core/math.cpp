/*
 * Converts a quaternion to Euler angles, blends two rotations and builds a rotation from a forward
 * and an up direction. The results rest on unit length: EulerAngles normalizes its input, while
 * Slerp and LookRotation normalize what they return. RotateTowards steps through Slerp, so it
 * takes the shorter way too.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.f);
  if (d < 0) d += 360.f;
  // An angle within 1e-4 of a full turn reads as 0, so rounding noise such as -0.00001 comes back
  // as 0 and not as nearly 360.
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}
}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  Quaternion q = Normalized();
  float sinx = 2.f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin gives NaN.
  sinx = std::clamp(sinx, -1.f, 1.f);
  float ex, ey, ez;
  if (std::fabs(sinx) > 0.99999f) {
    // Gimbal lock: fold the roll into the yaw.
    ex = std::copysign(90.f, sinx);
    ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    ez = 0.f;
  } else {
    ex = std::asin(sinx) * kRad2Deg;
    ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
    ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping b makes the blend take the shorter way.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations are blended linearly, since sin(th) close to 0 would make the division
  // below unstable.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return {};
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::Forward(), f);
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // The branches avoid dividing by a component near 0: a half turn has w = 0 and trace -1, so the
  // largest of x, y and z is used.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace engine
