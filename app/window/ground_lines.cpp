/*
 * Turns line renderers into thin stretched cubes appended to a list of render items.
 * AppendGroundLines gathers the lines below the active scene's roots and hands the eligible ones
 * to AppendLineStrips, which makes at most one box per leg. Colour and width are interpolated by
 * distance along the whole line, not by point index. Items already in the list are left alone.
 */
#include "app/window/ground_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/media/line_renderer.h"
#include "platform/minimap/minimap_route.h"

namespace window {

using engine::Color;
using engine::Vector3;

namespace {
constexpr float kStripThickness = 0.01f;
// Legs and whole lines shorter than this are dropped, which keeps the divisions by leg length and
// total length away from zero.
constexpr float kShortestLeg = 1e-3f;

// Mixes alpha like the other channels and does not clamp t; the caller's k stays within 0..1.
Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void AppendLineStrips(const engine::LineRenderer& line, std::vector<RenderItem>& items) {
  const int n = line.positionCount();
  if (n < 2 || (line.startColor.a <= 0.f && line.endColor.a <= 0.f)) return;
  std::vector<Vector3> points(static_cast<size_t>(n));
  const engine::Transform* t = line.transform();
  for (int i = 0; i < n; ++i)
    points[static_cast<size_t>(i)] = line.useWorldSpace ? line.GetPosition(i) : t->TransformPoint(line.GetPosition(i));
  // Repeating the first point turns the closing leg into an ordinary one.
  if (line.loop) points.push_back(points.front());

  float total = 0.f;
  for (size_t i = 1; i < points.size(); ++i) total += Vector3::Distance(points[i - 1], points[i]);
  if (total < kShortestLeg) return;

  float along = 0.f;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector3 a = points[i - 1], b = points[i];
    const float length = Vector3::Distance(a, b);
    if (length < kShortestLeg) continue;
    // Colour and width as they stand at the leg's middle.
    const float k = (along + length * 0.5f) / total;
    // Advanced before the checks below, so an invisible leg still counts towards the distance.
    // Legs of 2 and 6 give k = 1 / 8 = 0.125 and (2 + 3) / 8 = 0.625.
    along += length;
    const Color c = Lerp(line.startColor, line.endColor, k);
    if (c.a <= 0.f) continue;
    const float width = line.startWidth + (line.endWidth - line.startWidth) * k;
    if (width <= 0.f) continue;
    const Vector3 dir = (b - a) * (1.f / length);
    // A leg straight up or down has no band to lie flat in.
    if (std::fabs(dir.y) > 0.999f) continue;

    RenderItem item;
    item.shape = MeshShape::Cube;
    item.position = (a + b) * 0.5f + Vector3{0, kGroundLineLift, 0};
    item.scale = {width, kStripThickness, length};
    // The rotation turns the cube's +Z along the leg, so the scale's z is the leg's length and its
    // x the band's width, which stays level even on a slope.
    item.model = TRS(item.position, engine::Quaternion::LookRotation(dir, Vector3::Up()), item.scale);
    // Unlit: black under the light, the colour as its glow, so the screen
    // shows the line's colour at its alpha over the ground.
    item.color = {0, 0, 0, std::min(1.f, c.a)};
    item.emission = {c.r, c.g, c.b, 1.f};
    item.pass = RenderPass::Transparent;
    item.castShadows = false;
    item.receiveShadows = false;
    item.layer = line.gameObject()->layer();
    items.push_back(item);
  }
}

void AppendGroundLines(engine::Engine& engine, std::vector<RenderItem>& items) {
  engine::Scene* s = engine.scenes().activeScene();
  if (!s) return;
  std::vector<engine::LineRenderer*> lines;
  for (int i = 0; i < s->rootCount(); ++i) s->GetRoot(i)->GetComponentsInChildren<engine::LineRenderer>(lines, false);
  for (engine::LineRenderer* line : lines) {
    if (!line->isActiveAndEnabled()) continue;
    if (line->GetComponent<minimap::MinimapRoute>()) continue;  // the map picture draws it
    AppendLineStrips(*line, items);
  }
}

}  // namespace window
