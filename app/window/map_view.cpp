/*
 * Paints the city map: the world as the minimap's camera sees it is rendered into a texture, which
 * goes onto an ImGui draw list with the route and the icons over it. Prepare has to come first,
 * because Paint works from the renderer, world list and screen size stored there. Paint then sizes
 * the texture through Ensure, fills it through RenderWorld and places the overlays by the map's
 * own projection into the same rectangle. This offscreen work happens in the middle of painting
 * widgets, so the framebuffer binding is saved and put back around it.
 */
#include "app/window/map_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/scene_renderer.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/line_renderer.h"
#include "game/city/game_manager.h"
#include "game/city/map_panel.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/minimap_camera.h"
#include "platform/minimap/minimap_item.h"
#include "platform/minimap/minimap_route.h"

namespace window {

namespace {

ImU32 ToIm(engine::Color c, float alpha) {
  // Clamps and rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and values outside 0..1
  // cannot spill into a neighbouring channel.
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

// Copies the elements in storage order, so it relies on the engine's matrix being column-major
// like Mat4.
Mat4 FromMatrix4(const engine::Matrix4& m) {
  Mat4 r;
  std::copy(m.begin(), m.end(), r.m.begin());
  return r;
}

}  // namespace

MapView::~MapView() {
  // The names stay zero until the first Ensure, so a map that was never painted makes no GL calls
  // here. Otherwise the context must still be current.
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void MapView::Prepare(SceneRenderer* renderer, const RenderList* world, int screenWidth, int screenHeight) {
  // Plain pointers, not ownership: renderer and world must stay alive for as long as Paint may use
  // them.
  renderer_ = renderer;
  world_ = world;
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
}

bool MapView::Ensure(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return true;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &texture_);
    glGenRenderbuffers(1, &depth_);
  }
  // A new size reallocates the storage under the same names, so the objects are generated only
  // once.
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter would treat it as incomplete
  // without them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering from mixing in the opposite edge at the picture's border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  width_ = width;
  height_ = height;
  return ok;
}

bool MapView::CameraOf(float aspect, CameraView* view) const {
  auto* map = minimap::Minimap::Main(engine_);
  minimap::MinimapCamera* mapCamera = map ? map->mapCamera() : nullptr;
  engine::Camera* camera = mapCamera ? mapCamera->camera() : nullptr;
  if (!camera) return false;
  mapCamera->Place();  // where it looks from this very frame
  engine::Transform* t = camera->transform();
  view->position = t->position();
  view->forward = t->forward();
  view->view = FromMatrix4(camera->ViewMatrix());
  view->projection = FromMatrix4(camera->ProjectionMatrix(aspect));
  view->nearPlane = camera->nearClipPlane;
  view->farPlane = camera->farClipPlane;
  // The map's own fill colour is used here, not one taken from the camera.
  view->background = kBackground;
  view->clear = ClearMode::Color;
  view->viewport = {0, 0, 1, 1};
  view->cullingMask = camera->cullingMask;
  view->base = true;
  return true;
}

void MapView::RenderWorld(int width, int height) {
  auto* map = minimap::Minimap::Main(engine_);
  minimap::MinimapCamera* mapCamera = map ? map->mapCamera() : nullptr;
  RenderList list;
  CameraView view;
  // The projection takes the map camera's own aspect, not width / height, so a rectangle of
  // another shape shows the picture stretched.
  if (!mapCamera || !CameraOf(mapCamera->aspect, &view)) return;
  list.cameras.push_back(view);
  list.light = world_->light;
  // The map draws from a list of its own, with one camera and no shadows, and leaves the frame's
  // world list as it was.
  list.shadows = false;
  list.items = world_->items;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  renderer_->Render(list, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  // The map was rendered at its own size; what follows draws to the full screen again.
  glViewport(0, 0, screenWidth_, screenHeight_);
}

void MapView::Paint(ImDrawList* d, const engine::Rect& r, float alpha) {
  auto* map = minimap::Minimap::Main(engine_);
  minimap::MinimapCamera* camera = map ? map->mapCamera() : nullptr;
  const ImVec2 lo(r.x, r.y), hi(r.xMax(), r.yMax());
  // Rounded to whole pixels, and at least one, since a texture needs a real size: a width of 199.6
  // gives 200.
  const int w = std::max(1, static_cast<int>(std::lround(r.width)));
  const int h = std::max(1, static_cast<int>(std::lround(r.height)));
  // Ensure comes last, so no texture is made while there is no camera or before Prepare. In each
  // of these cases the plain background stands in for the map.
  if (!camera || !renderer_ || !world_ || !Ensure(w, h)) {
    d->AddRectFilled(lo, hi, ToIm(kBackground, alpha));
    return;
  }
  // The draw list only records the image. The texture is sampled when the list is rendered, so it
  // must keep its contents until then.
  RenderWorld(w, h);
  // The texture's rows run bottom-up.
  d->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)), lo, hi, ImVec2(0, 1), ImVec2(1, 0),
              ToIm(engine::Color::White(), alpha));

  // Intersected with the clip already in force, so the overlays stay inside both the picture and
  // whatever encloses it.
  d->PushClipRect(lo, hi, true);
  // A picture 200 pixels high showing 100 world units gives 2 pixels per unit.
  const float pixelsPerUnit = camera->viewHeight() > 0 ? r.height / camera->viewHeight() : 1.f;
  // Viewport y grows upwards and the screen's downwards: v.y = 1 lands on the rectangle's top
  // edge.
  auto toScreen = [&](engine::Vector3 world) {
    engine::Vector2 v;
    map->WorldToViewport(world, &v);
    return ImVec2(r.x + v.x * r.width, r.y + (1.f - v.y) * r.height);
  };
  // The route under the icons.
  if (GameManager* gm = GameManager::Instance(engine_))
    if (minimap::MinimapRoute* route = gm->mapPanel().minimapRoutes.get(); route && route->showing()) {
      const std::vector<engine::Vector3>& corners = route->corners();
      std::vector<ImVec2> points;
      for (const engine::Vector3& c : corners) points.push_back(toScreen(c));
      // One corner alone makes no line. The width follows the map's scale but never drops below 2
      // pixels, so the route can still be seen zoomed out.
      if (points.size() >= 2)
        d->AddPolyline(points.data(), static_cast<int>(points.size()), ToIm(route->color, alpha), ImDrawFlags_None,
                       std::max(2.f, route->lineWidth * pixelsPerUnit));
    }
  for (minimap::MinimapItem* item : map->Items()) {
    if (!item->visible()) continue;
    const ImVec2 at = toScreen(item->position());
    // At 2 pixels per unit an item 3 units wide would be 6 pixels across; it is raised to 8, a
    // radius of 4.
    const float radius = std::max(kMinIconPixels, item->DrawnSize().x * pixelsPerUnit) * 0.5f;
    // The margin of one radius keeps icons that are cut by the edge and skips those wholly
    // outside.
    if (at.x < lo.x - radius || at.x > hi.x + radius || at.y < lo.y - radius || at.y > hi.y + radius) continue;
    const bool lit = item->isHighlighted();
    d->AddCircleFilled(at, radius, ToIm(lit ? item->highlightColor : item->color, alpha), 24);
    d->AddCircle(at, radius, ToIm(lit ? engine::Color::White() : engine::Color(0.1f, 0.1f, 0.1f, 0.8f), alpha), 24,
                 lit ? 3.f : 1.5f);
  }
  d->PopClipRect();
}

}  // namespace window
