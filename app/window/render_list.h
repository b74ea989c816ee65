#pragma once
// What the 3D view draws this frame, read from the scenes: the screen
// cameras, the light and every visible mesh with each of its materials.
#include <vector>

#include "app/window/gl_math.h"
#include "app/window/primitive_mesh.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
class Engine;
}

namespace window {

enum class RenderPass {
  Opaque,       // solid, depth-written
  Cutout,       // an overlay that shows only where its noise clears the cut-off
  Transparent,  // blended, after everything solid, far to near
};

struct RenderItem {
  MeshShape shape = MeshShape::Cube;
  Mat4 model = Mat4::Identity();
  engine::Vector3 position;  // world centre, for sorting
  engine::Vector3 scale{1, 1, 1};
  engine::Color color;
  engine::Color emission{0, 0, 0, 0};
  RenderPass pass = RenderPass::Opaque;
  float coverage = 1;  // Cutout only: the share of the surface the overlay covers
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  int queue = 2000;
};

enum class ClearMode { Sky, Color, DepthOnly, None };

struct CameraView {
  engine::Vector3 position;
  engine::Vector3 forward{0, 0, 1};
  Mat4 view = Mat4::Identity();
  Mat4 projection = Mat4::Identity();
  float nearPlane = 0.3f, farPlane = 1000.f;
  engine::Color background{0.19f, 0.30f, 0.47f, 1.f};
  ClearMode clear = ClearMode::Sky;
  engine::Rect viewport{0, 0, 1, 1};  // fraction of the screen, origin bottom-left
  int cullingMask = ~0;
  // The first camera drawn, under any others (a minimap corner): the view
  // the player looks through, and the one that gets shadows.
  bool base = false;
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }
};

struct LightView {
  engine::Vector3 direction = engine::Vector3(0.35f, -0.8f, 0.45f).Normalized();  // the way the light travels
  engine::Color color{1.f, 0.96f, 0.9f, 1.f};
  float intensity = 1.f;
  float shadowStrength = 1.f;
};

struct RenderList {
  std::vector<CameraView> cameras;  // drawing order; empty: nothing 3D is drawn
  LightView light;
  bool shadows = false;  // the quality level asks for them
  std::vector<RenderItem> items;
};

// The sky the "Skybox" clear shows.
constexpr engine::Color kSkyColor{0.55f, 0.71f, 0.88f, 1.f};

// Reads every live MeshRenderer of the active and the persistent scene (one
// item per material), the screen cameras that show anything, and the first
// live directional light (a default sun when there is none). `aspect` is the
// screen's width over height.
RenderList CollectRenderList(engine::Engine& engine, float aspect);

// The order one camera draws items in (indices into `items`): opaque ones
// front to back, then cut-out overlays, then transparent ones back to front,
// each pass also ordered by material queue; items on layers the camera does
// not draw are left out.
std::vector<size_t> DrawOrder(const std::vector<RenderItem>& items, const CameraView& camera);

}  // namespace window
