#pragma once
// What a session recorder watches. The engine tells an observer about each
// frame's boundary (the input as the frame will see it is complete; the
// frame is over), and about what reached the game from outside a frame: a
// player's action on a widget, a scene load, the application losing focus or
// going to the background, quitting. Only the outermost of those counts: what
// a button's handler does in turn is replayed by replaying the press, and
// what game code does inside a frame is replayed by replaying the frame.
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Engine;
class SceneObject;

struct PlayerAction {
  enum class Kind { Click, Toggle, Slide, SlideNormalized, Scroll, Wheel, Choose, Type };
  PlayerAction(Kind k, SceneObject* t, float v = 0) : kind(k), target(t), value(v) {}
  Kind kind = Kind::Click;
  SceneObject* target = nullptr;
  float value = 0;  // Slide, SlideNormalized, Wheel (notches)
  float unitsPerNotch = 0;
  Vector2 delta;    // Scroll
  int index = 0;    // Choose
  std::string text; // Type
  // Where the finger was on the screen (pixels, origin top-left), when the
  // action came from a pointer.
  std::optional<Vector2> at;
};

// Events from outside a frame besides widget actions.
struct OutsideEvent {
  enum class Kind { LoadScene, LoadSceneAsync, LoadSceneNow, Focus, Pause, Quit, FingerDown, FingerMove, FingerUp };
  explicit OutsideEvent(Kind k, int index = -1, bool o = false) : kind(k), buildIndex(index), on(o) {}
  Kind kind = Kind::LoadScene;
  int buildIndex = -1;
  bool on = false;  // Focus: focused; Pause: paused; FingerDown: it went to the widget layer
  int finger = 0;   // the finger events: which finger, where (pixels, origin top-left)
  Vector2 point;
};

class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  // At the start of a frame of `realDelta` seconds, before anything of it ran.
  virtual void BeforeFrame(Engine& engine, double realDelta) = 0;
  // At the end of a frame, after its store commit.
  virtual void AfterFrame(Engine& engine) = 0;
  virtual void OnPlayerAction(Engine& engine, const PlayerAction& action) = 0;
  virtual void OnOutsideEvent(Engine& engine, const OutsideEvent& event) = 0;
};

// Reports an event that does not hide what happens inside it: a finger's
// way through the router is reported, and so are the widget actions it
// causes (a replay runs the finger without the widget layer, which differs
// between the window and headless, and the actions on their own).
void ReportOutside(Engine& engine, const OutsideEvent& event);

// Marks an operation that may come from outside a frame: reports it to the
// session observer when it is the outermost one outside a frame, and keeps
// what it does in turn from being reported. `make` builds the report (a
// PlayerAction or an OutsideEvent) only when one is wanted.
class OutsideScope {
 public:
  template <class Make>
  OutsideScope(Engine& engine, Make&& make);
  ~OutsideScope();
  OutsideScope(const OutsideScope&) = delete;
  OutsideScope& operator=(const OutsideScope&) = delete;

 private:
  Engine& engine_;
};

}  // namespace engine
