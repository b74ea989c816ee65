#pragma once
// The pictures the widgets name by sprite ("flags/japan", "ui/coin"): small
// vector drawings kept as text in assets/drawings/*.txt, parsed once and
// painted with the same draw lists as the rest of the widget layer, sharp at
// every window size and with no image files or decoders to ship.
//
// A file holds drawings, one after another:
//   drawing NAME WIDTH HEIGHT      a new drawing on a WIDTH x HEIGHT board,
//                                  origin top-left, y down
//   rect X Y W H COLOUR            shapes, painted in order, later on top
//   frame X Y W H THICKNESS COLOUR a rectangle's outline, inside its edges
//   circle CX CY R COLOUR
//   ellipse CX CY RX RY COLOUR
//   ring CX CY R THICKNESS COLOUR  a circle's outline, inside its edge
//   line X1 Y1 X2 Y2 THICKNESS COLOUR
//   poly COLOUR X Y X Y X Y ...    a convex outline
//   fan CX CY COLOUR X Y X Y ...   an outline every point of which the centre
//                                  sees (a leaf, a hand): closed, in order
//   star CX CY OUTER INNER POINTS COLOUR   one tip straight up
//   turn DEGREES CX CY             the shapes after it turn about (CX, CY),
//                                  clockwise on screen; `turn 0 0 0` ends it
//   use NAME                       the shapes of a drawing given earlier
//                                  (in this file or one before it by name)
// COLOUR is #rrggbb or #rrggbbaa. A line starting with `#`, or the rest
// of a line after a lone `#`, is a comment.
// Every shape ends up as convex polygons, so drawing and the colour look-up
// tests use are one simple loop.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

struct ImDrawList;

namespace window {

struct DrawingPiece {
  std::vector<engine::Vector2> points;  // convex, board units
  engine::Color color;
};

struct Drawing {
  std::string name;
  float width = 1, height = 1;
  std::vector<DrawingPiece> pieces;
};

class DrawingBook {
 public:
  // Adds the drawings of one file; false (and `error` naming the source and
  // line) on the first malformed line. A name given twice is an error.
  bool Parse(std::string_view text, std::string_view source, std::string* error);
  // Every *.txt file of `dir`, in name order. A broken file adds none of
  // its drawings; the others still load, and the first error is reported.
  bool LoadDirectory(const std::string& dir, std::string* error);

  const Drawing* Find(std::string_view name) const;
  std::vector<std::string> names() const;
  bool empty() const { return drawings_.empty(); }

 private:
  std::map<std::string, Drawing, std::less<>> drawings_;
};

// The folder the game's drawings ship in.
std::string DrawingsDirectory();
// The game's drawings, loaded from DrawingsDirectory() on first use; a
// broken file is reported once on stderr and leaves the book without it.
const DrawingBook& GameDrawings();

// The colour the drawing paints at `uv` (0..1 across and down its board);
// clear where nothing is painted.
engine::Color ColourAt(const Drawing& d, engine::Vector2 uv);

// Paints `d` stretched over `r` (screen pixels, y down), each colour
// multiplied by `tint`; with `keepAspect` it is fitted and centred instead.
void PaintDrawing(ImDrawList* draw, const Drawing& d, const engine::Rect& r, engine::Color tint, bool keepAspect);
// Where PaintDrawing puts the board within `r`.
engine::Rect DrawingArea(const Drawing& d, const engine::Rect& r, bool keepAspect);

}  // namespace window
