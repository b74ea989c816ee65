/*
 * Keeps a renderer's material slots in step, measures its primitive in world space and gathers the
 * live renderers. Since material and materials are public and can be assigned directly,
 * allMaterials settles any difference when it is called, in favour of material.
 */
#include "engine/media/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  material = m;
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials = std::move(list);
  material = materials.empty() ? nullptr : materials[0];
}

// Works on a copy, so the stored list is left as it is. A null material leaves slot 0 to whatever
// the list holds.
std::vector<std::shared_ptr<Material>> MeshRenderer::allMaterials() const {
  std::vector<std::shared_ptr<Material>> out = materials;
  if (material) {
    if (out.empty())
      out.push_back(material);
    else
      out[0] = material;
  }
  return out;
}

Vector3 MeshRenderer::PrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Cube: return {1, 1, 1};
    case PrimitiveType::Sphere: return {1, 1, 1};
    case PrimitiveType::Cylinder: return {1, 2, 1};
    case PrimitiveType::Capsule: return {1, 2, 1};
    case PrimitiveType::Plane: return {10, 0, 10};
    case PrimitiveType::Quad: return {1, 1, 0};
  }
  return {1, 1, 1};
}

// Boxes the eight transformed corners of the primitive's local box, so rotation widens the result:
// a unit cube turned 45 degrees about Y reaches about 0.707 along X and Z. A turned sphere gets
// the same loose box.
Bounds MeshRenderer::bounds() const {
  Vector3 h = PrimitiveSize(shape) * 0.5f;
  Transform* t = transform();
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i pick the signs: i = 5 gives +x, -y, +z.
    Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    Vector3 w = t->TransformPoint(corner);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::vector<MeshRenderer*> MeshRenderer::All(Engine& engine) {
  std::vector<MeshRenderer*> out;
  auto collect = [&](Scene* s) {
    if (!s) return;
    for (int i = 0; i < s->rootCount(); ++i) {
      std::vector<MeshRenderer*> found;
      s->GetRoot(i)->GetComponentsInChildren<MeshRenderer>(found, false);
      for (MeshRenderer* r : found)
        if (r->isActiveAndEnabled()) out.push_back(r);
    }
  };
  collect(engine.scenes().activeScene());
  collect(&engine.scenes().persistentScene());
  return out;
}

}  // namespace engine
