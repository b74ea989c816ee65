/*
 * Flattens the engine's scenes into one RenderList per call and works out the sequence in which a
 * camera draws it. CollectRenderList copies cameras, a light and one item per material or particle
 * into plain values. Ground lines are appended last. DrawOrder then runs once for each camera over
 * that shared item list and returns indices, so the items themselves are never moved or copied.
 */
#include "app/window/render_list.h"

#include <algorithm>

#include "app/window/ground_lines.h"

#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"

namespace window {

using engine::Vector3;

namespace {

Mat4 FromMatrix4(const engine::Matrix4& m) {
  Mat4 r;
  std::copy(m.begin(), m.end(), r.m.begin());
  return r;
}

CameraView ViewOf(const engine::Camera& cam, float aspect) {
  CameraView v;
  engine::Transform* t = cam.transform();
  v.position = t->position();
  v.forward = t->forward();
  v.view = FromMatrix4(cam.ViewMatrix());
  // The screen's aspect is scaled by the viewport's own shape: a 16:9 screen (1.78) with a
  // viewport 0.25 wide and 0.5 high gives 0.89. A viewport of zero height keeps the screen's
  // aspect instead of dividing by zero.
  const float viewAspect = cam.viewport.height > 0 ? aspect * cam.viewport.width / cam.viewport.height : aspect;
  v.projection = FromMatrix4(cam.ProjectionMatrix(viewAspect));
  v.nearPlane = cam.nearClipPlane;
  v.farPlane = cam.farClipPlane;
  v.background = cam.backgroundColor;
  switch (cam.clearFlags) {
    case engine::CameraClearFlags::Skybox: v.clear = ClearMode::Sky; break;
    case engine::CameraClearFlags::SolidColor: v.clear = ClearMode::Color; break;
    case engine::CameraClearFlags::Depth: v.clear = ClearMode::DepthOnly; break;
    case engine::CameraClearFlags::Nothing: v.clear = ClearMode::None; break;
  }
  v.viewport = cam.viewport;
  v.cullingMask = cam.cullingMask;
  return v;
}

// Clearing only depth, or nothing, leaves earlier pixels showing, so such a camera never counts as
// covering.
bool CoversScreen(const CameraView& v) {
  return (v.clear == ClearMode::Sky || v.clear == ClearMode::Color) && v.viewport.x <= 0 && v.viewport.y <= 0 &&
         v.viewport.xMax() >= 1 && v.viewport.yMax() >= 1;
}

}  // namespace

RenderList CollectRenderList(engine::Engine& engine, float aspect) {
  RenderList list;
  std::vector<CameraView> cams;
  for (engine::Camera* c : engine::Camera::AllScreenCameras(engine)) cams.push_back(ViewOf(*c, aspect));
  // A camera that paints the whole screen hides every camera drawn before it.
  size_t first = 0;
  // There is no break, so the last covering camera wins: with full-screen Sky, DepthOnly,
  // full-screen Color and a corner view, first ends at 2 and two cameras remain. If none covers
  // the screen, all are kept.
  for (size_t i = 0; i < cams.size(); ++i)
    if (CoversScreen(cams[i])) first = i;
  list.cameras.assign(cams.begin() + static_cast<std::ptrdiff_t>(first), cams.end());
  if (!list.cameras.empty()) list.cameras.front().base = true;

  std::vector<engine::Light*> lights;
  auto collectLights = [&](engine::Scene* s) {
    if (!s) return;
    for (int i = 0; i < s->rootCount(); ++i) s->GetRoot(i)->GetComponentsInChildren<engine::Light>(lights, false);
  };
  collectLights(engine.scenes().activeScene());
  collectLights(&engine.scenes().persistentScene());
  // The first enabled directional light wins and the rest are ignored; with none, the defaults of
  // LightView stay in place.
  for (engine::Light* l : lights) {
    if (!l->isActiveAndEnabled() || l->type != engine::LightType::Directional) continue;
    list.light.direction = l->transform()->forward();
    list.light.color = l->color;
    list.light.intensity = l->intensity;
    list.light.shadowStrength = std::clamp(l->shadowStrength, 0.f, 1.f);
    break;
  }
  list.shadows = engine.quality().shadows();

  for (engine::MeshRenderer* r : engine::MeshRenderer::All(engine)) {
    engine::Transform* t = r->transform();
    RenderItem base;
    base.shape = r->shape;
    base.position = t->position();
    base.scale = t->lossyScale();
    base.model = TRS(base.position, t->rotation(), base.scale);
    base.castShadows = r->castShadows;
    base.receiveShadows = r->receiveShadows;
    base.layer = r->gameObject()->layer();
    auto materials = r->allMaterials();
    // A renderer with no material slots still shows, as a light grey opaque item. One whose slots
    // are all null takes the loop below and adds nothing.
    if (materials.empty()) {
      base.color = {0.8f, 0.8f, 0.8f, 1.f};
      list.items.push_back(base);
      continue;
    }
    for (const auto& m : materials) {
      if (!m) continue;
      RenderItem item = base;
      item.color = m->color;
      if (m->HasColor("_EmissionColor")) item.emission = m->GetColor("_EmissionColor");
      item.queue = m->queue();
      // Clipping is tested before transparency, so a material that is both becomes a Cutout
      // overlay and is not blended.
      if (m->alphaClipped()) {
        // A cut-off with no texture to cut: drawn as a speckled overlay
        // covering the share of the surface the cut-off lets through.
        item.coverage = m->clipCoverage();
        if (item.coverage <= 0.f) continue;
        item.pass = RenderPass::Cutout;
        item.castShadows = false;
      } else if (m->transparent || m->queue() >= 3000) {
        // Blending weighs the whole colour, emission included, by alpha, so an item with alpha 0
        // would change no pixel.
        if (m->color.a <= 0.f) continue;
        item.pass = RenderPass::Transparent;
        item.castShadows = false;
      }
      list.items.push_back(item);
    }
  }
  // Particles: each live one a small blended ball of its system's colour.
  std::vector<engine::ParticleSystem*> systems;
  if (engine::Scene* s = engine.scenes().activeScene())
    for (int i = 0; i < s->rootCount(); ++i) s->GetRoot(i)->GetComponentsInChildren<engine::ParticleSystem>(systems, false);
  for (engine::ParticleSystem* ps : systems) {
    if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
    const float size = ps->startSize;
    for (const engine::ParticleSystem::Particle& p : ps->particles()) {
      RenderItem item;
      item.shape = MeshShape::Sphere;
      item.position = p.position;
      item.scale = {size, size, size};
      // The sphere is 1 m across at unit size, so the scale is the diameter in metres, and its
      // rotation would not show.
      item.model = TRS(p.position, engine::Quaternion::Identity(), item.scale);
      item.color = ps->startColor;
      item.castShadows = false;
      item.receiveShadows = false;
      item.layer = ps->gameObject()->layer();
      item.pass = item.color.a < 1.f ? RenderPass::Transparent : RenderPass::Opaque;
      list.items.push_back(item);
    }
  }
  AppendGroundLines(engine, list.items);
  return list;
}

std::vector<size_t> DrawOrder(const std::vector<RenderItem>& items, const CameraView& camera) {
  std::vector<size_t> order;
  // Sized for all items, not just the kept ones, because the sort below looks depths up by item
  // index.
  std::vector<float> depth(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (!camera.DrawsLayer(items[i].layer)) continue;
    // Depth is measured along the view direction, not as straight-line distance: an item 10 m
    // ahead and 30 m to the side has depth 10.
    depth[i] = Vector3::Dot(items[i].position - camera.position, camera.forward);
    order.push_back(i);
  }
  // Queue outranks depth, so a transparent item in queue 3001 is drawn after one in queue 3000
  // even when it is farther away. The sort must be stable: the materials of one mesh tie on depth
  // and have to keep their slot order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const RenderItem& x = items[a];
    const RenderItem& y = items[b];
    if (x.pass != y.pass) return static_cast<int>(x.pass) < static_cast<int>(y.pass);
    if (x.queue != y.queue) return x.queue < y.queue;
    if (x.pass == RenderPass::Transparent) return depth[a] > depth[b];
    if (x.pass == RenderPass::Opaque) return depth[a] < depth[b];
    return false;  // overlays keep their order: a later material lies over an earlier one
  });
  return order;
}

}  // namespace window
