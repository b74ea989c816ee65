#pragma once
// Texts that stand in the world rather than on a canvas -- a car's price
// tag, the office sign -- drawn over the 3D view where they stand, at the
// size a sign of that font would have at that distance. A text behind the
// camera, out of sight or behind something solid is not drawn.
#include <vector>

#include "app/window/render_list.h"
#include "app/window/text_layout.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

struct ImDrawList;

namespace engine {
class Engine;
}

namespace window {

struct FontSet;

struct WorldLabel {
  engine::Vector2 center;  // screen pixels, origin top-left
  float distance = 0;      // from the camera, for drawing far to near
  std::vector<StyledRun> runs;
};

// Pixels of text per font point at one unit of distance.
constexpr float kWorldTextScale = 12.5f;
// Beyond this a sign is too far to read; smaller than this it is not drawn.
constexpr float kWorldTextRange = 80.f;
constexpr float kWorldTextMinPixels = 9.f;
constexpr float kWorldTextMaxPixels = 72.f;

// The world texts `camera` sees on a screen of `width` x `height` pixels,
// far to near.
std::vector<WorldLabel> CollectWorldLabels(engine::Engine& engine, const CameraView& camera, int width, int height);

// Draws the labels on a `screen`-sized picture. A sign near an edge is
// moved in so that it reads whole; one that would then lie across any of
// `keepClear` (the on-screen controls) is left out, so no price tag ever
// stands on a button.
void DrawWorldLabels(ImDrawList* draw, const FontSet& fonts, const std::vector<WorldLabel>& labels,
                     engine::Vector2 screen, const std::vector<engine::Rect>& keepClear);
// Where DrawWorldLabels puts a label `size` pixels big: its box, moved
// inside the screen.
engine::Rect PlaceWorldLabel(engine::Vector2 center, engine::Vector2 size, engine::Vector2 screen);
// Whether a label's box lies clear of every one of `controls`.
bool ClearOfControls(const engine::Rect& box, const std::vector<engine::Rect>& controls);

}  // namespace window
