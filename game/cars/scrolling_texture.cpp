/*
 * Advances the mesh material's main texture offset by speed times frame time, so the pace does not
 * depend on the frame rate.
 */
#include "game/cars/scrolling_texture.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/media/mesh_renderer.h"

void ScrollingTexture::Update() {
  auto* mesh = GetComponent<engine::MeshRenderer>();
  if (!mesh || !mesh->material) return;
  const float dt = time().deltaTime();
  engine::Vector2 o = mesh->material->mainTextureOffset();
  o.x += speed.x * dt;
  o.y += speed.y * dt;
  // Wrapped so the offset stays small however long it runs.
  o.x -= static_cast<float>(static_cast<int>(o.x));
  // The cast truncates towards zero: 1.25 wraps to 0.25, -1.25 to -0.25.
  o.y -= static_cast<float>(static_cast<int>(o.y));
  mesh->material->SetMainTextureOffset(o);
}
