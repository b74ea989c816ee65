#pragma once
#include "engine/core/math.h"

namespace engine {

class Canvas;
class Engine;
class SceneObject;
class Selectable;

struct UIHit {
  SceneObject* object = nullptr;  // the topmost raycast target under the point
  Canvas* canvas = nullptr;
  Vector2 canvasPoint{0, 0};
  explicit operator bool() const { return object != nullptr; }
};

// What a finger at `screenPoint` (pixels, origin top-left) touches: the
// topmost live graphic that is a raycast target, on the highest canvas,
// inside every mask above it, not under a group that lets the pointer
// through. Later siblings lie on top of earlier ones, children on top of
// their parent.
UIHit RaycastUI(Engine& engine, Vector2 screenPoint, Vector2 screenSize);
// The widget that takes a tap on that graphic: the nearest Selectable at or
// above it.
Selectable* SelectableUnder(const UIHit& hit);
// A tap: clicks the button or flips the toggle under the point. False when
// nothing there took it (nothing hit, or the widget refused).
bool TapUI(Engine& engine, Vector2 screenPoint, Vector2 screenSize);

}  // namespace engine
