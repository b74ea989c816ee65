/*
 * Turns texts standing in the scene into labels laid over the drawn picture, in two stages.
 * CollectWorldLabels walks the active and the persistent scene, drops texts that are out of range,
 * off the picture, too small or hidden, and returns the rest far to near. DrawWorldLabels keeps
 * that order, so nearer labels land on top; it measures each one, has PlaceWorldLabel shift it
 * inside the screen and skips it when ClearOfControls finds a control under it.
 */
#include "app/window/world_text.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "app/window/gl_math.h"
#include "app/window/window_host.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace window {

namespace {

// A sign on a wall lies on that wall: the last stretch of the way to it is
// not looked at.
constexpr float kSignDepth = 0.6f;

void Gather(engine::Scene* scene, std::vector<engine::Text*>& out) {
  if (!scene) return;
  for (int i = 0; i < scene->rootCount(); ++i) scene->GetRoot(i)->GetComponentsInChildren<engine::Text>(out, false);
}

}  // namespace

std::vector<WorldLabel> CollectWorldLabels(engine::Engine& engine, const CameraView& camera, int width, int height) {
  std::vector<engine::Text*> texts;
  Gather(engine.scenes().activeScene(), texts);
  Gather(&engine.scenes().persistentScene(), texts);
  const Mat4 viewProjection = camera.projection * camera.view;

  std::vector<WorldLabel> labels;
  for (engine::Text* text : texts) {
    if (!text->isActiveAndEnabled() || text->text().empty()) continue;
    if (text->gameObject()->GetComponentInParent<engine::Canvas>()) continue;  // a widget: the canvas draws it
    const engine::Vector3 at = text->transform()->position();
    const engine::Vector3 toSign = at - camera.position;
    const float distance = toSign.Magnitude();
    if (distance < camera.nearPlane || distance > kWorldTextRange) continue;
    const ScreenPoint p = WorldToScreen(viewProjection, at, width, height);
    // The anchor itself must be on the picture, so PlaceWorldLabel later moves in only labels
    // whose centre passed this test.
    if (!p.visible || p.x < 0 || p.y < 0 || p.x > static_cast<float>(width) || p.y > static_cast<float>(height))
      continue;
    // A 24 point text is 30 pixels high at distance 10, and 7.5 at distance 40, where it is
    // dropped. At distance 2 it comes to 150, is capped at 72 below and gets a scale of 3.
    const float pixels = static_cast<float>(text->fontSize) * kWorldTextScale / distance;
    if (pixels < kWorldTextMinPixels) continue;
    // Buildings and walls hide a sign; a body on the way (the player
    // himself in front of the camera, a car) does not.
    engine::RaycastHit hit;
    // The ray stops 0.6 short of the sign; any nearer, its length would be zero or negative, so
    // none is cast.
    if (distance > kSignDepth &&
        engine.physics().Raycast(camera.position, toSign / distance, distance - kSignDepth, &hit) && !hit.rigidbody)
      continue;
    WorldLabel label;
    label.center = {p.x, p.y};
    label.distance = distance;
    label.runs = StyledRunsOf(*text, engine::Color::White(), std::min(pixels, kWorldTextMaxPixels) /
                                                                 static_cast<float>(std::max(1, text->fontSize)));
    labels.push_back(std::move(label));
  }
  std::sort(labels.begin(), labels.end(), [](const WorldLabel& a, const WorldLabel& b) { return a.distance > b.distance; });
  return labels;
}

// The far limit is applied first and the margin last, so an oversized label keeps its start in
// view: 900 wide on a screen of 800 gives -104, then 4.
engine::Rect PlaceWorldLabel(engine::Vector2 center, engine::Vector2 size, engine::Vector2 screen) {
  constexpr float kMargin = 4.f;
  float x = center.x - size.x * 0.5f, y = center.y - size.y * 0.5f;
  x = std::max(kMargin, std::min(x, screen.x - kMargin - size.x));
  y = std::max(kMargin, std::min(y, screen.y - kMargin - size.y));
  return {x, y, size.x, size.y};
}

bool ClearOfControls(const engine::Rect& box, const std::vector<engine::Rect>& controls) {
  for (const engine::Rect& c : controls) {
    const engine::Rect cut = engine::Rect::Intersect(box, c);
    // Boxes that merely share an edge give a cut of zero width or height and count as clear.
    if (cut.width > 0 && cut.height > 0) return false;
  }
  return true;
}

void DrawWorldLabels(ImDrawList* draw, const FontSet& fonts, const std::vector<WorldLabel>& labels,
                     engine::Vector2 screen, const std::vector<engine::Rect>& keepClear) {
  for (const WorldLabel& label : labels) {
    // As wide as all runs side by side, as high as the largest; the drawing loop must pick the
    // same fonts and sizes to fill this box.
    float width = 0, height = 0;
    for (const StyledRun& r : label.runs) {
      ImFont* f = fonts.Pick(r.bold, r.italic, r.size);
      width += f->CalcTextSizeA(r.size, FLT_MAX, 0.f, r.text.c_str()).x;
      height = std::max(height, r.size);
    }
    const engine::Rect box = PlaceWorldLabel(label.center, {width, height}, screen);
    if (!ClearOfControls(box, keepClear)) continue;
    float x = box.x;
    const float y = box.y;
    for (const StyledRun& r : label.runs) {
      ImFont* f = fonts.Pick(r.bold, r.italic, r.size);
      // An edge of the opposite brightness keeps the sign readable on sky
      // and on paint alike.
      const ImVec4 c = ImGui::ColorConvertU32ToFloat4(r.color);
      // Weighted brightness: yellow gives 0.89 and gets the dark edge, pure blue gives 0.11 and
      // gets the light one.
      const bool light = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z > 0.5f;
      const ImU32 edge = light ? IM_COL32(0, 0, 0, 160) : IM_COL32(255, 255, 255, 110);
      draw->AddText(f, r.size, ImVec2(x + 1.5f, y + 1.5f), edge, r.text.c_str());
      draw->AddText(f, r.size, ImVec2(x, y), r.color, r.text.c_str());
      x += f->CalcTextSizeA(r.size, FLT_MAX, 0.f, r.text.c_str()).x;
    }
  }
}

}  // namespace window
