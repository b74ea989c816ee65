#pragma once
// The widget model on screen: every live root canvas, in sorting order,
// stretched from its reference resolution over the window and painted with
// Dear ImGui's draw lists; and the pointer's way into it. A press finds the
// topmost graphic under the finger that catches the pointer and hands the
// gesture to the nearest widget above it, which then acts only through the
// model's own player actions (Button::Click, Toggle::Press, Slider::Slide,
// InputField::Type, Dropdown::Choose, ScrollRect::Scroll) -- so the window
// can do nothing a test could not.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"

struct ImDrawList;

namespace engine {
class Engine;
class SceneObject;
class Canvas;
class Graphic;
class Selectable;
class ScrollRect;
class InputField;
class Dropdown;
class Slider;
}  // namespace engine

namespace window {

struct FontSet;

// One object of a canvas as the screen shows it.
struct UiNode {
  engine::SceneObject* object = nullptr;
  engine::Canvas* canvas = nullptr;  // the root canvas it is laid out in
  engine::Rect screen;               // pixels, origin top-left (y = top edge)
  engine::Rect clip;                 // scroll views clip their content
  bool clipped = false;
  float alpha = 1.f;  // canvas groups above
  float pixelsPerUnit = 1.f;  // font scale: canvas scale times local scale
};

// Every object of every live root canvas that paints or takes the pointer,
// in drawing order (back to front). `screen` is the window's size in pixels.
std::vector<UiNode> CollectUi(engine::Engine& engine, engine::Vector2 screen);

// The topmost node under `p` (screen pixels, origin top-left) that catches
// the pointer, or null.
const UiNode* HitTest(const std::vector<UiNode>& nodes, engine::Vector2 p);

// The widget a press on `hit` operates: the nearest Selectable from the
// object up (whatever its state: a disabled button still swallows the tap).
engine::Selectable* HandlerOf(engine::SceneObject* hit);

// Whether the node is something the finger operates: a Selectable (button,
// toggle, slider, field, list) or an on-screen touch control (a joystick,
// a pedal), shown on screen.
bool IsControl(const UiNode& node);
// The screen rectangles of those controls, clipped to their scroll views.
std::vector<engine::Rect> ControlRects(const std::vector<UiNode>& nodes);
engine::ScrollRect* ScrollOf(engine::SceneObject* hit);

class WidgetView {
 public:
  // Distance a press may wander before it becomes a drag of the scroll view
  // underneath, in pixels.
  static constexpr float kDragThreshold = 10.f;

  explicit WidgetView(engine::Engine& engine) : engine_(engine) {}

  void SetScreenSize(engine::Vector2 size) { screen_ = size; }
  engine::Vector2 screenSize() const { return screen_; }

  // Pointer in screen pixels, origin top-left. PointerDown returns whether
  // the press landed on the widget layer (then it is not a look-drag).
  bool PointerDown(engine::Vector2 p);
  void PointerMove(engine::Vector2 p);
  void PointerUp(engine::Vector2 p);
  bool Wheel(engine::Vector2 p, float notches);
  bool pressOnUi() const { return pressOnUi_; }

  // Keyboard while an input field is being edited. Each returns whether it
  // used the key.
  bool editing() const;
  void TextInput(const std::string& utf8);
  bool Backspace();
  bool Enter();
  // Escape: leaves an open list or an edit first; false when there was
  // nothing to leave.
  bool Cancel();

  // Presses the pause button the player can see: the first reachable button
  // named "PauseBtn" / "pauseBtn", else one whose name contains "Pause",
  // topmost canvas first. False when there is none.
  bool PressPause();
  // Escape, the desktop's back key: resumes a paused game, pauses a running
  // one, closes the exit question or asks it where there is no pause button.
  // False when none of these can be pressed.
  bool PressBack();

  // Paints every canvas (and an open drop-down list) into `draw`.
  void Draw(ImDrawList* draw, const FontSet& fonts, double time);

  // A picture drawn live rather than from a drawing (the map camera's view):
  // an image naming `sprite` is painted by `paint` at its screen rectangle,
  // with the image's opacity, in its place among the widgets.
  using LivePicture = std::function<void(ImDrawList*, const engine::Rect&, float alpha)>;
  void SetLivePicture(std::string sprite, LivePicture paint) { live_[std::move(sprite)] = std::move(paint); }

  // Once a frame: drops an edit or an open list whose widget went away.
  void Tidy();

  // What the last Draw painted, for tests.
  const std::vector<UiNode>& lastNodes() const { return nodes_; }
  engine::Rect dropdownOptionRect(int i) const;
  bool dropdownOpen() const { return openDropdown_.get() != nullptr; }
  std::string editBuffer() const { return editBuffer_; }

 private:
  // Clicks the first button called `name` that the player can see and reach,
  // topmost canvas first.
  bool PressVisible(std::string_view name);
  void BeginEdit(engine::InputField* field);
  void EndEdit(bool commit);
  void Activate(engine::Selectable* s);
  engine::Color TintOf(const engine::Selectable* s) const;
  void DrawNode(ImDrawList* draw, const FontSet& fonts, const UiNode& node, double time);
  void DrawDropdownList(ImDrawList* draw, const FontSet& fonts);
  engine::Rect ScreenRectOf(const engine::SceneObject* o) const;

  engine::Engine& engine_;
  std::unordered_map<std::string, LivePicture> live_;
  engine::Vector2 screen_{1280, 720};
  std::vector<UiNode> nodes_;
  std::unordered_map<const engine::Graphic*, const engine::Selectable*> tinted_;
  std::unordered_set<const engine::Selectable*> bare_;  // widgets with no picture to tint
  const engine::Selectable* hovered_ = nullptr;       // under the pointer while drawing

  // The gesture under way.
  bool pointerHeld_ = false;
  bool pressOnUi_ = false;
  engine::Vector2 pressPos_, lastPos_;
  engine::Vector2 hoverPos_{-1e9f, -1e9f};  // no pointer seen yet
  engine::Ref<engine::Selectable> pressed_;
  engine::Ref<engine::ScrollRect> scroll_;
  bool scrolling_ = false;
  engine::Ref<engine::Slider> sliding_;
  engine::Rect slideRect_;
  float slideStart_ = 0;  // the slider's fraction once the finger went down
  int pressedOption_ = -1;
  bool pressedDropdownItself_ = false;

  engine::Ref<engine::InputField> editing_;
  std::string editBuffer_;
  engine::Ref<engine::Dropdown> openDropdown_;
};

}  // namespace window
