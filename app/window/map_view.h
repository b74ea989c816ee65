#pragma once
// The city map on screen: the map camera's own view of the world, drawn from
// above (an orthographic pass into a texture of the map picture's size),
// with the route and the icons of the minimap over it, painted wherever the
// map's picture (an image naming the sprite "minimap") lies among the
// widgets -- in the HUD's corner, or over the screen once enlarged.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "app/window/render_list.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

struct ImDrawList;

namespace engine {
class Engine;
}

namespace window {

class SceneRenderer;

class MapView {
 public:
  static constexpr const char* kSprite = "minimap";
  // What the map shows where no ground is.
  static constexpr engine::Color kBackground{0.32f, 0.45f, 0.3f, 1.f};
  // An icon is never drawn smaller than this (pixels across).
  static constexpr float kMinIconPixels = 8.f;

  explicit MapView(engine::Engine& engine) : engine_(engine) {}
  ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  // The frame's world, before the widgets are painted.
  void Prepare(SceneRenderer* renderer, const RenderList* world, int screenWidth, int screenHeight);
  // Paints the map at `rect` (pixels, top-left origin): renders the map
  // camera's view, then lays the route and the icons over it.
  void Paint(ImDrawList* draw, const engine::Rect& rect, float alpha);

  // The view of the map camera through a picture of `aspect`; false when
  // the minimap has no camera.
  bool CameraOf(float aspect, CameraView* view) const;

 private:
  bool Ensure(int width, int height);
  void RenderWorld(int width, int height);

  engine::Engine& engine_;
  SceneRenderer* renderer_ = nullptr;
  const RenderList* world_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  GLuint fbo_ = 0, texture_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace window
