#pragma once
// Turns a widget's text into what the window paints: the rich-text runs in
// ImGui colours, word-wrapped into the widget's rectangle and aligned as the
// widget says. Pure, so the layout can be checked without a screen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace window {

// engine colour (0..1) to ImGui's packed 0xAABBGGRR.
uint32_t ToImColor(engine::Color c);
engine::Color Multiply(engine::Color a, engine::Color b);

struct StyledRun {
  std::string text;
  uint32_t color = 0xFFFFFFFF;
  bool bold = false, italic = false;
  float size = 14;  // pixels on screen
  bool operator==(const StyledRun&) const = default;
};

// The runs of a Text widget as the player sees them: rich-text tags turned
// into colours and styles (never shown as written), the widget's colour
// times `tint` as the base, sizes scaled by `pixelsPerUnit`.
std::vector<StyledRun> StyledRunsOf(const engine::Text& text, engine::Color tint, float pixelsPerUnit);
// The same for a plain string drawn in one style (input-field content
// being edited, drop-down options).
std::vector<StyledRun> PlainRun(std::string_view s, engine::Color color, float size, bool bold = false);

struct PlacedRun {
  float x = 0, y = 0;  // top-left, relative to the rectangle's top-left
  StyledRun run;
};

// Width in pixels of `s` in a style.
using MeasureFn = std::function<float(std::string_view s, float size, bool bold, bool italic)>;

struct TextBox {
  float width = 0, height = 0;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  float lineSpacing = 1.f;
  bool wrap = true;
};

// Line height of a line whose largest run is `size` pixels.
float LineHeight(float size, float lineSpacing);

std::vector<PlacedRun> LayoutText(const std::vector<StyledRun>& runs, const TextBox& box, const MeasureFn& measure);

}  // namespace window
