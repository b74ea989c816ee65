#pragma once
// The world's lines (the guide line the map lays on the ground from the
// player to the place he tapped) as strips the 3D view draws: each leg a
// thin flat band just above the ground, as wide as the line there, in the
// line's colour unlit, blended by its alpha so a fading line fades on the
// screen. The map's own route line is the map picture's, not the world's.
#include <vector>

#include "app/window/render_list.h"

namespace engine {
class Engine;
class LineRenderer;
}  // namespace engine

namespace window {

// How high above its points a strip lies: clear of the road's surface.
constexpr float kGroundLineLift = 0.06f;

// The strips of one line (none when it is invisible or has under two points).
void AppendLineStrips(const engine::LineRenderer& line, std::vector<RenderItem>& items);
// The strips of every live line of the active scene, but the map's route.
void AppendGroundLines(engine::Engine& engine, std::vector<RenderItem>& items);

}  // namespace window
