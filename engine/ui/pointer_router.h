#pragma once
// The one way a finger reaches the game. The window hands it the mouse
// (finger 0) and the touch screen's fingers; scripts and tests hand it the
// fingers they put down. Each finger goes, at the moment it touches, to what
// lies under it, and keeps going there until it lifts:
//   - an on-screen control (a component that is a PointerHandler: joystick,
//     pedals, wheel, hold buttons, the look-around area) gets the finger for
//     itself, so several controls can be held by several fingers at once;
//   - any other widget goes to the widget layer (buttons, toggles, sliders,
//     scroll lists, fields), one finger at a time, as a phone's UI takes it;
//   - a finger on nothing drags the camera ("Mouse X" / "Mouse Y").
// Before each frame the router also writes what the fingers do into the
// engine's Input as touches, so the idle timer and anything that reads
// touches sees them.
//
// Screen points are pixels with the origin top-left, on a screen of
// screenSize() (the window's drawable size; headless 1920x1080).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/session_observer.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class Component;
class Engine;
class Input;
class SceneObject;
class Selectable;
class Slider;
class ScrollRect;

// A component that takes a finger for itself. Points are in its root
// canvas's reference space (origin lower-left).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // False refuses the finger (the control is locked or hidden).
  virtual bool FingerDown(int finger, Vector2 canvasPoint) = 0;
  virtual void FingerMove(int finger, Vector2 canvasPoint) = 0;
  virtual void FingerUp(int finger) = 0;
  // The finger this handler holds, or -1.
  virtual int heldFinger() const = 0;
  // For a stick: the canvas point that pushes it to `xy` (each -1..1).
  virtual std::optional<Vector2> StickPoint(Vector2 /*xy*/) const { return std::nullopt; }
};

// What a finger lands on.
struct PointerPick {
  SceneObject* object = nullptr;  // topmost object that catches the pointer
  Canvas* canvas = nullptr;       // its root canvas
  explicit operator bool() const { return object != nullptr; }
};

// The topmost object under `screenPoint` that catches the pointer (a live
// graphic that is a raycast target, or a live widget), on the highest
// canvas; scroll views clip their content.
PointerPick PickPointer(Engine& engine, Vector2 screenPoint, Vector2 screenSize);
// What a finger landing on `hit` (a pick's object) is handed to, by the same
// rule the router's Down and its widget layer follow: the on-screen control
// that takes fingers, else the widget that would be pressed or slid, else
// null (a bare picture, a list's background). A control already held by
// another finger still counts as the receiver (it refuses the finger).
SceneObject* FingerReceiver(SceneObject* hit);
// An object's rectangle on screen (pixels, origin top-left); empty when it
// is not on a canvas.
Rect ScreenRectOf(const SceneObject* object, Vector2 screenSize);

// The widget layer's side of a finger. The window installs its own (which
// also draws pressed states, opens lists and edits fields); headless, the
// router's default taps buttons and toggles, slides sliders by where the
// finger is in their rectangle and scrolls lists.
class WidgetPointer {
 public:
  virtual ~WidgetPointer() = default;
  virtual bool PointerDown(Vector2 screenPoint) = 0;
  virtual void PointerMove(Vector2 screenPoint) = 0;
  virtual void PointerUp(Vector2 screenPoint) = 0;
};

class PointerRouter {
 public:
  // Pixels a finger may wander before a press on a list becomes a drag of it.
  static constexpr float kDragThreshold = 10.f;
  // Pixels of finger movement per unit of "Mouse X" / "Mouse Y".
  static constexpr float kLookPixelsPerUnit = 10.f;

  enum class Target { None, Control, Widget, Look };

  explicit PointerRouter(Engine& engine);
  ~PointerRouter();

  void SetScreenSize(Vector2 size) { screen_ = size; }
  Vector2 screenSize() const { return screen_; }
  // Null restores the default widget layer.
  void SetWidgetPointer(WidgetPointer* widgets) { widgets_ = widgets; }

  // A finger touches, moves, lifts. Down returns where it went.
  Target Down(int finger, Vector2 screenPoint);
  void Move(int finger, Vector2 screenPoint);
  void Up(int finger, Vector2 screenPoint);
  void Up(int finger);
  // Every finger lifts (the window lost focus, the app was paused).
  void CancelAll();

  bool IsDown(int finger) const;
  Target TargetOf(int finger) const;
  std::optional<Vector2> PositionOf(int finger) const;
  // The control a finger holds, or null.
  PointerHandler* ControlOf(int finger) const;
  // A finger id no finger uses now (scripts take fingers from 1 up, the
  // mouse is 0).
  int FreeFinger() const;

  // Before a frame: the fingers as Input's touches (and the mouse for
  // finger 0), the camera drag as "Mouse X" / "Mouse Y". Quiet when no
  // finger has been seen since the last quiet frame, so other feeders of
  // Input keep what they set.
  void Publish(Input& input);

 private:
  struct Finger {
    int id = 0;
    Vector2 position, lastPublished;
    Target target = Target::None;
    Ref<Component> control;  // the PointerHandler's component
    bool began = true;       // not yet published
    bool lifted = false;     // up, published once more as Ended
  };
  Finger* Find(int finger);
  const Finger* Find(int finger) const;
  WidgetPointer& widgets();
  // A finger's event for a session recorder, once per call from outside.
  void Note(OutsideEvent::Kind kind, int finger, Vector2 p, bool widget = false);
  int calls_ = 0;  // nesting of the public calls

  Engine& engine_;
  Vector2 screen_{1920, 1080};
  std::vector<Finger> fingers_;
  WidgetPointer* widgets_ = nullptr;
  class DefaultWidgets;
  std::unique_ptr<DefaultWidgets> default_;
  int widgetFinger_ = -1;
  Vector2 look_;  // pixels dragged since the last frame
  bool lookWritten_ = false;
  bool active_ = false;  // touches were written last frame
};

}  // namespace engine
