/*
 * Finds the cameras that draw to the screen and converts between world space, OpenGL clip space
 * and screen pixels. Main takes its pick from the sorted list of AllScreenCameras. The two point
 * conversions work from the transform and the viewport directly, without the matrices, so a change
 * to the projection has to be made in ProjectionMatrix, WorldToScreenPoint and ScreenPointToRay
 * alike.
 */
#include "engine/media/camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Atomic, so cameras constructed on different threads still get distinct numbers; the first camera
// gets 1.
std::atomic<uint64_t> gCameraCounter{0};

void Collect(Scene* s, std::vector<Camera*>& out) {
  if (!s) return;
  for (int i = 0; i < s->rootCount(); ++i) {
    std::vector<Camera*> found;
    s->GetRoot(i)->GetComponentsInChildren<Camera>(found, false);
    for (Camera* c : found)
      if (c->isActiveAndEnabled() && c->targetTexture.empty()) out.push_back(c);
  }
}
}  // namespace

Camera::Camera() : creationOrder_(++gCameraCounter) {}

std::vector<Camera*> Camera::AllScreenCameras(Engine& engine) {
  std::vector<Camera*> out;
  Collect(engine.scenes().activeScene(), out);
  Collect(&engine.scenes().persistentScene(), out);
  // std::sort does not keep equal elements in order, so creation order breaks ties. Main depends
  // on this to find the earliest camera of the top depth.
  std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creationOrder() < b->creationOrder();
  });
  return out;
}

Camera* Camera::Main(Engine& engine) {
  auto all = AllScreenCameras(engine);
  if (all.empty()) return nullptr;
  // Highest depth; among equals the earliest, which sorts first.
  float top = all.back()->depth;
  for (Camera* c : all)
    if (c->depth == top) return c;
  return nullptr;
}

// The shape of the viewport, not of the screen: a half-width viewport on 1600x900 gives 800 / 900.
// A viewport without height gives 1 instead of dividing by zero.
float Camera::Aspect(float w, float h) const {
  float vw = w * viewport.width, vh = h * viewport.height;
  return vh > 0 ? vw / vh : 1.f;
}

Matrix4 Camera::ViewMatrix() const {
  Transform* t = transform();
  Quaternion inv = t->rotation().Inverse();
  Vector3 p = t->position();
  // Columns of the inverse rotation: the images of the world axes.
  Vector3 cx = inv * Vector3{1, 0, 0}, cy = inv * Vector3{0, 1, 0}, cz = inv * Vector3{0, 0, 1};
  Vector3 tr = inv * (-p);
  // Our forward is +Z, OpenGL's eye looks down -Z: negate the z row.
  return {cx.x, cx.y, -cx.z, 0, cy.x, cy.y, -cy.z, 0, cz.x, cz.y, -cz.z, 0, tr.x, tr.y, -tr.z, 1};
}

// Both branches map eye z = -near to -1 and z = -far to 1 after the divide by w, so the two planes
// must differ. Elements left unset stay 0 from the value initialisation.
Matrix4 Camera::ProjectionMatrix(float aspect) const {
  float n = nearClipPlane, f = farClipPlane;
  Matrix4 m{};
  if (orthographic) {
    float hh = orthographicSize, hw = orthographicSize * aspect;
    m[0] = 1.f / hw;
    m[5] = 1.f / hh;
    m[10] = -2.f / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.f;
  } else {
    // The cotangent of half the vertical angle: 90 degrees gives 1, and a narrower angle gives
    // more and so magnifies.
    float k = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    m[0] = k / aspect;
    m[5] = k;
    m[10] = (f + n) / (n - f);
    m[11] = -1.f;
    m[14] = 2.f * f * n / (n - f);
  }
  return m;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float w, float h) const {
  Transform* t = transform();
  Vector3 local = t->rotation().Inverse() * (world - t->position());
  float aspect = Aspect(w, h);
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect);
    ny = local.y / orthographicSize;
  } else {
    float k = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Keeps the divide finite for a point level with the camera. Behind the camera z is negative
    // and mirrors x and y, so callers should check the returned z first.
    float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
    nx = local.x * k / aspect / z;
    ny = local.y * k / z;
  }
  // Maps -1..1 onto the viewport's pixels: on a full 800 pixel wide screen, nx = 0.5 lands at 600.
  float vx = viewport.x * w, vy = viewport.y * h, vw = viewport.width * w, vh = viewport.height * h;
  return {vx + (nx + 1) * 0.5f * vw, vy + (ny + 1) * 0.5f * vh, local.z};
}

ScreenRay Camera::ScreenPointToRay(Vector2 s, float w, float h) const {
  Transform* t = transform();
  float vx = viewport.x * w, vy = viewport.y * h, vw = viewport.width * w, vh = viewport.height * h;
  float nx = vw > 0 ? (s.x - vx) / vw * 2 - 1 : 0;
  float ny = vh > 0 ? (s.y - vy) / vh * 2 - 1 : 0;
  float aspect = Aspect(w, h);
  Quaternion r = t->rotation();
  if (orthographic) {
    Vector3 local{nx * orthographicSize * aspect, ny * orthographicSize, nearClipPlane};
    return {t->position() + r * local, t->forward()};
  }
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  Vector3 dir = Vector3{nx * tanHalf * aspect, ny * tanHalf, 1.f}.Normalized();
  Vector3 worldDir = r * dir;
  // dir.z is the cosine of the angle to forward, so the ray starts on the near plane: with near
  // 0.3 and dir.z 0.6 it starts 0.5 along the ray.
  return {t->position() + worldDir * (nearClipPlane / dir.z), worldDir};
}

}  // namespace engine
