#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Engine;

// The root of a widget tree. Its own rectangle covers the reference
// resolution; every widget below it is laid out in that space (origin
// bottom-left) and the window maps the space onto the screen.
class Canvas : public Component {
 public:
  Vector2 referenceResolution{1920, 1080};
  // 0: scale with the screen width, 1: with the height, between: a blend.
  float matchWidthOrHeight = 0.5f;
  // Higher orders draw on top and get the pointer first.
  int sortingOrder = 0;

  // The canvas's own rectangle in its reference space.
  Rect rect() const { return {0, 0, referenceResolution.x, referenceResolution.y}; }
  // The outermost canvas this one sits under (itself when it is a root).
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }

  // How many screen pixels one reference unit takes, blending the width and
  // height ratios logarithmically as `matchWidthOrHeight` says. Font sizes
  // scale by this.
  float ScaleFactor(Vector2 screenSize) const;
  // Reference space (origin bottom-left) to screen pixels (origin top-left),
  // stretched so the reference rectangle covers the whole screen.
  Rect CanvasToScreen(const Rect& r, Vector2 screenSize) const;
  Vector2 CanvasToScreen(Vector2 p, Vector2 screenSize) const;
  Vector2 ScreenToCanvas(Vector2 screenPoint, Vector2 screenSize) const;

  // Every active, enabled root canvas of the loaded scenes, in draw order:
  // lowest sorting order first, ties in creation order.
  static std::vector<Canvas*> RootCanvases(Engine& engine);
};

}  // namespace engine
