/*
 * Turns the scene's active UI objects into a flat list of screen rectangles in painting order,
 * then hits, drives and paints widgets from that list through ImGui. CollectUi builds the list;
 * Draw walks it forwards while HitTest walks it backwards, so the widget painted last is found
 * first. A press is carried through PointerDown, PointerMove and PointerUp in shared members and
 * ends as a tap, slide, scroll or drop-down choice. Typed text waits in editBuffer_ until the edit
 * is committed. Draw refreshes the hover and tint tables that TintOf and DrawNode read.
 */
#include "app/window/widget_view.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include "app/window/drawings.h"
#include "app/window/fill_shape.h"
#include "app/window/text_layout.h"
#include "app/window/window_host.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/map/pinch_scroll_detection.h"
#include "platform/touch_controls/touch_control.h"

namespace window {

using engine::Canvas;
using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Vector2;

namespace {

ImVec2 V(float x, float y) { return ImVec2(x, y); }

// Decides which objects get a node. Disabled components count too, so hit testing and drawing each
// check isActiveAndEnabled() for themselves.
bool Paints(const SceneObject* o) {
  return o->GetComponent<engine::Graphic>() || o->GetComponent<engine::Selectable>() ||
         o->GetComponent<engine::ScrollRect>();
}

Rect ScreenOf(const Canvas* root, const Rect& canvasRect, Vector2 screen) {
  return root->CanvasToScreen(canvasRect, screen);
}

// Depth first, parent before children, which makes `out` a back-to-front list. `clip` and
// `clipped` are passed by value, so a scroll area narrows them for its own descendants and leaves
// its siblings alone.
void Visit(SceneObject* o, Canvas* root, Vector2 screen, Rect clip, bool clipped, std::vector<UiNode>& out) {
  if (!o->activeInHierarchy()) return;
  const Rect draw = engine::RectTransform::DrawRectOf(o);
  if (Paints(o)) {
    UiNode n;
    n.object = o;
    n.canvas = root;
    n.screen = ScreenOf(root, draw, screen);
    n.clip = clip;
    n.clipped = clipped;
    n.alpha = engine::CanvasGroup::EffectiveAlpha(o);
    const Rect layout = engine::RectTransform::LayoutRectOf(o);
    // Scale applied to the object itself, on top of the canvas scale: a layout 40 high drawn 60
    // high gives 1.5, and with a canvas factor of 2 that makes 3 pixels per unit. Width stands in
    // when the height is near zero, and 1 when both are, to avoid dividing by zero.
    float local = 1.f;
    if (layout.height > 1e-4f)
      local = draw.height / layout.height;
    else if (layout.width > 1e-4f)
      local = draw.width / layout.width;
    n.pixelsPerUnit = root->ScaleFactor(screen) * local;
    out.push_back(n);
  }
  // Comes after the object's own node is stored, so a scroll area's background is not cut by its
  // own view, only by those of enclosing scroll areas.
  if (auto* sr = o->GetComponent<engine::ScrollRect>(); sr && sr->isActiveAndEnabled()) {
    Rect view = ScreenOf(root, sr->viewRect(), screen);
    clip = clipped ? Rect::Intersect(clip, view) : view;
    clipped = true;
  }
  for (int i = 0; i < o->childCount(); ++i) Visit(o->GetChild(i), root, screen, clip, clipped, out);
}

bool CatchesPointer(const SceneObject* o) {
  for (engine::Graphic* g : o->GetComponents<engine::Graphic>())
    if (g->isActiveAndEnabled() && g->raycastTarget) return true;
  // A widget with nothing painted still takes the taps in its rectangle.
  if (auto* s = o->GetComponent<engine::Selectable>(); s && s->isActiveAndEnabled()) return true;
  return false;
}

// Tries the object's own rect transform first, then looks for a canvas among the parents. Null
// when neither finds one, so callers have to check.
Canvas* RootCanvasOf(const SceneObject* o) {
  if (auto* rt = o->GetComponent<engine::RectTransform>())
    if (Canvas* c = rt->canvas()) return c;
  if (auto* c = o->GetComponentInParent<Canvas>()) return c->rootCanvas();
  return nullptr;
}

// Limits the upper end only: 0.8 with a multiplier of 2 becomes 1, not 1.6. The multiplier applies
// to alpha as well.
Color Clamped(Color c, float m) {
  return {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)};
}

// Writes the vertices straight into the draw list. PrimReserve must announce exactly the 3 indices
// and 3 vertices that the PrimVtx calls then fill. The white-pixel coordinate makes the font
// texture yield the plain colour.
void Triangle(ImDrawList* d, ImVec2 a, ImVec2 b, ImVec2 c, ImU32 col) {
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  d->PrimReserve(3, 3);
  d->PrimVtx(a, uv, col);
  d->PrimVtx(b, uv, col);
  d->PrimVtx(c, uv, col);
}

// The returned function holds `fonts` by reference and must not outlive it. It picks the font the
// same way DrawRuns does, so measured and painted widths agree.
MeasureFn Measurer(const FontSet& fonts) {
  return [&fonts](std::string_view s, float size, bool bold, bool italic) {
    ImFont* f = fonts.Pick(bold, italic, size);
    return f->CalcTextSizeA(size, FLT_MAX, 0.f, s.data(), s.data() + s.size()).x;
  };
}

// Draws laid-out runs in `r`; returns where a caret after the text would go.
ImVec2 DrawRuns(ImDrawList* d, const FontSet& fonts, const Rect& r, const std::vector<StyledRun>& runs,
                const TextBox& box, float* caretHeight) {
  MeasureFn measure = Measurer(fonts);
  auto placed = LayoutText(runs, box, measure);
  for (const PlacedRun& p : placed) {
    ImFont* f = fonts.Pick(p.run.bold, p.run.italic, p.run.size);
    const std::string& t = p.run.text;
    d->AddText(f, p.run.size, V(r.x + p.x, r.y + p.y), p.run.color, t.data(), t.data() + t.size());
  }
  // With no runs there is no style to copy, so the caret of an empty text falls back to 14 pixels.
  const float size = runs.empty() ? 14.f : runs.back().size;
  *caretHeight = size;
  if (!placed.empty()) {
    const PlacedRun& last = placed.back();
    float w = measure(last.run.text, last.run.size, last.run.bold, last.run.italic);
    // Trailing spaces were dropped from the layout; the caret still follows them.
    std::string all;
    for (const auto& run : runs) all += run.text;
    // For "ab  " the size is 4 and the last non-space is at 1, so 4 - 1 - 1 = 2 spaces follow.
    // Text made of nothing but spaces has no such position and is set to 0 on the next line.
    size_t trailing = all.size() - all.find_last_not_of(' ') - 1;
    if (all.find_last_not_of(' ') == std::string::npos) trailing = 0;
    w += trailing * measure(" ", size, false, false);
    return V(r.x + last.x + w, r.y + last.y);
  }
  // Nothing was placed, so the caret goes where the first character would. This relies on anchors
  // being numbered row by row, three to a row: 4 gives column 1 and row 1, the centre.
  const int a = static_cast<int>(box.alignment);
  const float x = a % 3 == 0 ? r.x + 2 : a % 3 == 1 ? r.x + r.width * 0.5f : r.xMax() - 2;
  const float lh = LineHeight(size, box.lineSpacing);
  const float y = a / 3 == 0 ? r.y : a / 3 == 1 ? r.y + (r.height - lh) * 0.5f : r.yMax() - lh;
  // Line spacing can make the line taller than the caret; half the difference centres it in the
  // line.
  return V(x, y + (lh - size) * 0.5f);
}

}  // namespace

// Canvases are appended in the order RootCanvases gives them, so a later canvas counts as lying
// above an earlier one. Each walk starts unclipped, which is why the empty rectangle is never read
// as a clip.
std::vector<UiNode> CollectUi(engine::Engine& engine, Vector2 screen) {
  std::vector<UiNode> out;
  for (Canvas* c : Canvas::RootCanvases(engine)) Visit(c->gameObject(), c, screen, Rect{}, false, out);
  return out;
}

// Returns a pointer into `nodes`, valid only while that vector lives unchanged. A node that fails
// a test is passed over, so the pointer falls through to whatever lies beneath it.
const UiNode* HitTest(const std::vector<UiNode>& nodes, Vector2 p) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const UiNode& n = *it;
    if (n.screen.width <= 0 || n.screen.height <= 0) continue;
    if (!n.screen.Contains(p)) continue;
    if (n.clipped && !n.clip.Contains(p)) continue;
    if (!CatchesPointer(n.object)) continue;
    if (!engine::CanvasGroup::GroupsBlockRaycasts(n.object)) continue;
    return &n;
  }
  return nullptr;
}

// Lets a press on a label or icon reach the button around it. The nearest enabled Selectable wins
// even if it is not interactable, so a locked button does not pass its taps on to an ancestor.
engine::Selectable* HandlerOf(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    for (engine::Selectable* s : o->GetComponents<engine::Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Half a pixel is the smallest size that counts. An empty clip means the enclosing scroll areas
// leave nothing of the widget in view.
bool IsControl(const UiNode& n) {
  if (n.screen.width <= 0.5f || n.screen.height <= 0.5f || n.alpha <= 0.f) return false;
  if (n.clipped && (n.clip.width <= 0 || n.clip.height <= 0)) return false;
  for (engine::Selectable* s : n.object->GetComponents<engine::Selectable>())
    if (s->isActiveAndEnabled()) return true;
  for (touch_controls::TouchControl* t : n.object->GetComponents<touch_controls::TouchControl>())
    if (t->isActiveAndEnabled()) return true;
  return false;
}

std::vector<Rect> ControlRects(const std::vector<UiNode>& nodes) {
  std::vector<Rect> out;
  for (const UiNode& n : nodes) {
    if (!IsControl(n)) continue;
    // Only the part inside the scroll view is reported. A control scrolled wholly out of view
    // shrinks to nothing here and is dropped by the size test.
    Rect r = n.clipped ? Rect::Intersect(n.screen, n.clip) : n.screen;
    if (r.width > 0.5f && r.height > 0.5f) out.push_back(r);
  }
  return out;
}

engine::ScrollRect* ScrollOf(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (auto* s = o->GetComponent<engine::ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Gives an empty rectangle when the object has no canvas; PressPause and PressVisible rely on that
// to skip such a button.
Rect WidgetView::ScreenRectOf(const SceneObject* o) const {
  Canvas* c = RootCanvasOf(o);
  if (!c) return {};
  return c->CanvasToScreen(engine::RectTransform::DrawRectOf(o), screen_);
}

// ---- pointer ---------------------------------------------------------------

bool WidgetView::PointerDown(Vector2 p) {
  engine_.SetActionPointer(p);  // a recording keeps where the finger was
  hoverPos_ = lastPos_ = pressPos_ = p;
  pointerHeld_ = true;
  pressOnUi_ = false;
  scrolling_ = false;
  // Everything left from an earlier press is cleared first, since the early returns below leave
  // these members untouched.
  pressed_.reset();
  sliding_.reset();
  scroll_.reset();
  pressedOption_ = -1;
  pressedDropdownItself_ = false;

  if (auto* dd = openDropdown_.get()) {
    // An open list sits above everything; a tap elsewhere only closes it.
    pressOnUi_ = true;
    for (int i = 0; i < dd->optionCount(); ++i)
      if (dropdownOptionRect(i).Contains(p)) {
        // Only remembered here; PointerUp makes the choice if the finger is still on this option.
        pressedOption_ = i;
        return true;
      }
    if (ScreenRectOf(dd->gameObject()).Contains(p)) {
      pressedDropdownItself_ = true;
      return true;
    }
    // pressed_ is still empty, so the release that follows activates nothing under the closed
    // list.
    openDropdown_.reset();
    return true;
  }

  auto nodes = CollectUi(engine_, screen_);
  const UiNode* hit = HitTest(nodes, p);
  engine::Selectable* handler = hit ? HandlerOf(hit->object) : nullptr;
  // Stands before the test for a miss so that a tap on empty space also commits the edit. A tap on
  // the field being edited keeps it open.
  if (editing_ && handler != editing_.get()) EndEdit(true);
  if (!hit) return false;
  pressOnUi_ = true;
  // Kept even when a button was hit, because the press can still turn into a drag of the list
  // around it.
  scroll_ = engine::Ref<engine::ScrollRect>(ScrollOf(hit->object));
  if (auto* sl = dynamic_cast<engine::Slider*>(handler)) {
    // Set even for a slider that cannot be reached; such a slider gets no sliding_, and Activate
    // has no case for it, so a tap on it does nothing.
    pressed_ = engine::Ref<engine::Selectable>(sl);
    if (sl->IsReachable()) {
      // A finger that takes the knob moves the value by the distance it
      // drags, from where the value was; one that presses the track
      // elsewhere sets the value there and then drags it the same way.
      sliding_ = engine::Ref<engine::Slider>(sl);
      // The rectangle is frozen for the whole drag, and PointerMove measures against it together
      // with pressPos_ and slideStart_.
      slideRect_ = ScreenRectOf(sl->gameObject());
      const engine::RectTransform* knob = sl->handleRect.get();
      const bool onKnob = knob && knob->gameObject()->activeInHierarchy() && ScreenRectOf(knob->gameObject()).Contains(p);
      if (!onKnob) sl->SlideNormalized(sl->FractionAt(slideRect_, p));
      // Read back after a possible jump, so the drag starts from the value this press left behind.
      slideStart_ = sl->normalizedValue();
    }
    return true;
  }
  pressed_ = engine::Ref<engine::Selectable>(handler);
  // With nothing to tap there is no tap to tell apart from a drag, so scrolling starts at once
  // without the threshold.
  if (!handler && scroll_) scrolling_ = true;
  return true;
}

void WidgetView::PointerMove(Vector2 p) {
  engine_.SetActionPointer(p);  // a recording keeps where the finger was
  hoverPos_ = p;
  if (!pointerHeld_) {
    lastPos_ = p;
    return;
  }
  // Taken before lastPos_ is overwritten; the other way round it would always be zero.
  Vector2 delta = p - lastPos_;
  lastPos_ = p;
  if (auto* sl = sliding_.get()) {
    // Worked out from the start of the press each time rather than from the previous move, so
    // small errors do not add up. Returning here keeps a slider inside a list from scrolling the
    // list.
    sl->SlideNormalized(sl->FractionAfterDrag(slideStart_, slideRect_, pressPos_, p));
    return;
  }
  if (!scrolling_ && scroll_ && (p - pressPos_).Length() > kDragThreshold) {
    // The finger is dragging the list, not tapping the button it started on.
    scrolling_ = true;
    // Forgetting the widget drops its pressed tint and keeps the release from clicking it.
    pressed_.reset();
    // Makes up for the distance held back so far: if moves of 4 and 5 pixels pass the threshold
    // only together, the list scrolls by 9, not 5.
    delta = p - pressPos_;
  }
  if (scrolling_) {
    if (auto* sr = scroll_.get()) {
      Canvas* c = RootCanvasOf(sr->gameObject());
      if (c && screen_.x > 0 && screen_.y > 0) {
        // Pixels to canvas units, axis by axis: with a reference width of 1920 on a screen 960
        // wide, 10 pixels become 20 units. The y sign flips because the screen counts downwards.
        // The test above guards the division.
        Vector2 units{delta.x * c->referenceResolution.x / screen_.x, -delta.y * c->referenceResolution.y / screen_.y};
        sr->Scroll(units);
      }
    }
  }
}

void WidgetView::PointerUp(Vector2 p) {
  // Applies the final position first, so a release away from the last move still shifts the
  // slider, or passes the drag threshold and stops being a tap.
  PointerMove(p);
  pointerHeld_ = false;
  // The press began on an open list. It closes in any case, and an option is chosen only if the
  // finger lifts from the one it pressed.
  if (pressedOption_ >= 0 || pressedDropdownItself_) {
    if (auto* dd = openDropdown_.get())
      if (pressedOption_ >= 0 && dropdownOptionRect(pressedOption_).Contains(p)) dd->Choose(pressedOption_);
    openDropdown_.reset();
    pressedOption_ = -1;
    pressedDropdownItself_ = false;
    return;
  }
  // Copied out before the reset because the decisions below need them, while the members must
  // already be clear when Activate runs.
  engine::Selectable* pressed = pressed_.get();
  const bool wasSliding = sliding_.get() != nullptr;
  const bool wasScrolling = scrolling_;
  pressed_.reset();
  sliding_.reset();
  scroll_.reset();
  scrolling_ = false;
  if (!pressed || wasSliding || wasScrolling) return;
  // A tap counts where it ends on the widget it started on.
  auto nodes = CollectUi(engine_, screen_);
  // The nodes are collected again, as the screen may have changed since the press. Comparing
  // handlers rather than nodes lets a press on a button's icon end on its label.
  const UiNode* hit = HitTest(nodes, p);
  if (hit && HandlerOf(hit->object) == pressed) Activate(pressed);
}

bool WidgetView::Wheel(Vector2 p, float notches) {
  engine_.SetActionPointer(p);  // a recording keeps where the finger was
  auto nodes = CollectUi(engine_, screen_);
  const UiNode* hit = HitTest(nodes, p);
  if (!hit) return false;
  // A list around the pointer takes the wheel before any zoom does. The zoom component is looked
  // for on the hit object itself, not on its parents.
  if (auto* sr = ScrollOf(hit->object)) {
    sr->Wheel(notches);
    return true;
  }
  // The map zooms under the wheel.
  if (auto* zoom = hit->object->GetComponent<PinchScrollDetection>()) {
    zoom->Scroll(notches);
    return true;
  }
  return false;
}

void WidgetView::Activate(engine::Selectable* s) {
  if (auto* b = dynamic_cast<engine::Button*>(s)) {
    b->Click();
  } else if (auto* t = dynamic_cast<engine::Toggle*>(s)) {
    t->Press();
  } else if (auto* d = dynamic_cast<engine::Dropdown*>(s)) {
    // An empty drop-down stays closed, as there would be nothing to choose.
    if (d->IsReachable() && d->optionCount() > 0) openDropdown_ = engine::Ref<engine::Dropdown>(d);
  } else if (auto* f = dynamic_cast<engine::InputField*>(s)) {
    // A second tap on the field being edited keeps what was typed so far.
    if (f->IsReachable() && !f->readOnly && editing_.get() != f) BeginEdit(f);
  }
}

// ---- keyboard into an input field ------------------------------------------

bool WidgetView::editing() const { return editing_.get() != nullptr; }

// Works on a copy: the field keeps its old text until EndEdit(true), which is what lets Cancel
// drop the changes.
void WidgetView::BeginEdit(engine::InputField* field) {
  editing_ = engine::Ref<engine::InputField>(field);
  editBuffer_ = field->text();
}

void WidgetView::EndEdit(bool commit) {
  engine::InputField* f = editing_.get();
  // Cleared before Type is called, so editing() is already false for anything Type sets off. The
  // buffer is cleared last because Type still reads it.
  editing_.reset();
  if (commit && f) f->Type(editBuffer_);
  editBuffer_.clear();
}

void WidgetView::TextInput(const std::string& utf8) {
  // Sanitize gets the old and new text joined, so it judges the result as a whole and not just the
  // added characters.
  if (auto* f = editing_.get()) editBuffer_ = f->Sanitize(editBuffer_ + utf8);
}

// Removes one UTF-8 character. Trailing bytes of the form 10xxxxxx go first, then the lead byte:
// for C3 A9 the loop drops A9 and the line after it drops C3. The key counts as used even when the
// buffer is empty.
bool WidgetView::Backspace() {
  if (!editing_) return false;
  while (!editBuffer_.empty() && (static_cast<unsigned char>(editBuffer_.back()) & 0xC0) == 0x80) editBuffer_.pop_back();
  if (!editBuffer_.empty()) editBuffer_.pop_back();
  return true;
}

// Adds a line break in a multi-line field and commits a single-line one.
bool WidgetView::Enter() {
  auto* f = editing_.get();
  if (!f) return false;
  if (f->multiLine)
    editBuffer_ = f->Sanitize(editBuffer_ + "\n");
  else
    EndEdit(true);
  return true;
}

// Undoes one thing per call: the open list first, then the edit, whose text is thrown away.
bool WidgetView::Cancel() {
  if (openDropdown_) {
    openDropdown_.reset();
    return true;
  }
  if (editing_) {
    EndEdit(false);
    return true;
  }
  return false;
}

void WidgetView::Tidy() {
  // A field hidden or locked mid-edit takes nothing of what was typed.
  if (auto* f = editing_.get(); !f || !f->IsReachable()) {
    editing_.reset();
    editBuffer_.clear();
  }
  // PointerDown sends every press to an open list, so one whose drop-down is gone or out of reach
  // has to be let go.
  if (auto* d = openDropdown_.get(); !d || !d->IsReachable()) openDropdown_.reset();
}

// Finds a visible, clickable pause button by name and clicks it, starting with the last canvas.
// The first match settles the result, even if its Click returns false.
bool WidgetView::PressPause() {
  engine_.SetActionPointer(std::nullopt);  // a key, not a finger
  auto canvases = Canvas::RootCanvases(engine_);
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // The first pass takes exact names on all canvases, the second any name containing "pause". An
  // exact match on a lower canvas therefore beats a loose one on the top canvas.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
      std::vector<engine::Button*> buttons;
      (*it)->gameObject()->GetComponentsInChildren<engine::Button>(buttons, false);
      for (engine::Button* b : buttons) {
        const std::string& name = b->gameObject()->name();
        bool match = pass == 0 ? (name == "PauseBtn" || name == "pauseBtn") : lower(name).find("pause") != std::string::npos;
        if (!match || !b->CanClick()) continue;
        Rect r = ScreenRectOf(b->gameObject());
        // CanClick does not settle whether the player can see the button, so size and group alpha
        // are tested separately.
        if (r.width <= 0 || r.height <= 0 || engine::CanvasGroup::EffectiveAlpha(b->gameObject()) <= 0.f) continue;
        return b->Click();
      }
    }
  }
  return false;
}

// The same search as PressPause for one exact, case-sensitive name.
bool WidgetView::PressVisible(std::string_view name) {
  auto canvases = Canvas::RootCanvases(engine_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<engine::Button*> buttons;
    (*it)->gameObject()->GetComponentsInChildren<engine::Button>(buttons, false);
    for (engine::Button* b : buttons) {
      if (b->gameObject()->name() != name || !b->CanClick()) continue;
      Rect r = ScreenRectOf(b->gameObject());
      if (r.width <= 0 || r.height <= 0 || engine::CanvasGroup::EffectiveAlpha(b->gameObject()) <= 0.f) continue;
      return b->Click();
    }
  }
  return false;
}

// The order matters: leaving a pause menu or declining an exit comes first, pausing next, and
// "ExitBtn" is pressed only when none of those worked.
bool WidgetView::PressBack() {
  if (PressVisible("ResumeBtn") || PressVisible("ExitNoBtn")) return true;
  if (PressPause()) return true;
  return PressVisible("ExitBtn");
}

// ---- drawing ---------------------------------------------------------------

Color WidgetView::TintOf(const engine::Selectable* s) const {
  if (!s) return Color::White();
  const auto& cb = s->colors;
  if (!s->IsInteractable()) return Clamped(cb.disabledColor, cb.colorMultiplier);
  if (pointerHeld_ && pressed_.get() == s && !scrolling_) return Clamped(cb.pressedColor, cb.colorMultiplier);
  if (!pointerHeld_ && hovered_ == s) return Clamped(cb.highlightedColor, cb.colorMultiplier);
  return Clamped(cb.normalColor, cb.colorMultiplier);
}

Rect WidgetView::dropdownOptionRect(int i) const {
  auto* dd = openDropdown_.get();
  if (!dd || i < 0 || i >= dd->optionCount()) return {};
  Rect r = ScreenRectOf(dd->gameObject());
  const float itemH = std::max(r.height, 28.f);
  const float total = itemH * dd->optionCount();
  float top = r.yMax();
  // Opens upwards when the list would run off the bottom and fits above. A drop-down from 500 to
  // 540 with 5 options needs 200: 540 + 200 passes a screen height of 720, so the list starts at
  // 500 - 200 = 300. If it fits neither way it stays below.
  if (top + total > screen_.y && r.y - total >= 0) top = r.y - total;
  return {r.x, top + itemH * i, r.width, itemH};
}

// Rebuilds the nodes, the hover and the tint tables before painting anything, since a Selectable
// may tint a graphic on a node painted before its own.
void WidgetView::Draw(ImDrawList* draw, const FontSet& fonts, double time) {
  nodes_ = CollectUi(engine_, screen_);
  const UiNode* hover = HitTest(nodes_, hoverPos_);
  hovered_ = hover ? HandlerOf(hover->object) : nullptr;
  tinted_.clear();
  bare_.clear();
  for (const UiNode& n : nodes_)
    for (engine::Selectable* s : n.object->GetComponents<engine::Selectable>()) {
      if (!s->isActiveAndEnabled()) continue;
      const engine::Graphic* target = s->targetGraphic.get();
      // With no target named, the widget's own picture shows its state.
      if (!target) target = n.object->GetComponent<engine::Image>();
      // If several widgets name the same graphic, the last one in painting order sets its tint.
      if (target)
        tinted_[target] = s;
      else
        bare_.insert(s);
    }
  for (const UiNode& n : nodes_) DrawNode(draw, fonts, n, time);
  DrawDropdownList(draw, fonts);
}

void WidgetView::DrawNode(ImDrawList* d, const FontSet& fonts, const UiNode& n, double time) {
  const Rect& r = n.screen;
  if (r.width <= 0.01f || r.height <= 0.01f || n.alpha <= 0.f) return;
  if (n.clipped && (n.clip.width <= 0 || n.clip.height <= 0)) return;
  // The early returns stand above this push. Any return added below it must pop the clip first, or
  // the rest of the frame stays cut to this rectangle.
  if (n.clipped) d->PushClipRect(V(n.clip.x, n.clip.y), V(n.clip.xMax(), n.clip.yMax()), true);

  auto tintFor = [&](const engine::Graphic* g) {
    auto it = tinted_.find(g);
    Color t = Color::White();
    if (it != tinted_.end()) {
      // A graphic named by a widget takes that widget's state colour and skips the search through
      // the parents.
      t = TintOf(it->second);
    } else if (!bare_.empty()) {
      // A widget with no picture of its own (a text-only button) shows its
      // state on what is drawn inside it.
      for (const SceneObject* o = n.object; o; o = o->parent()) {
        const engine::Selectable* owner = nullptr;
        for (engine::Selectable* s : o->GetComponents<engine::Selectable>())
          if (bare_.count(s)) owner = s;
        if (owner) {
          t = TintOf(owner);
          break;
        }
      }
    }
    // Group alpha is applied here for every graphic, whichever way the tint was found.
    t.a *= n.alpha;
    return t;
  };
  engine::InputField* editing = editing_.get();

  for (engine::Graphic* g : n.object->GetComponents<engine::Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    const Color tint = tintFor(g);
    if (auto* img = dynamic_cast<engine::Image*>(g)) {
      Color c = Multiply(img->color, tint);
      if (c.a <= 0.001f) continue;
      if (auto live = img->sprite.empty() ? live_.end() : live_.find(img->sprite); live != live_.end()) {
        // A live sprite gets just the rectangle and the alpha; the image's colour and fill
        // settings do not reach it.
        live->second(d, r, c.a);
        continue;
      }
      const ImU32 col = ToImColor(c);
      const Drawing* picture = img->sprite.empty() ? nullptr : GameDrawings().Find(img->sprite);
      const bool filled = img->type == engine::ImageType::Filled;
      const FillShape straight =
          filled ? ComputeFill(img->fillMethod, img->fillOrigin, img->fillClockwise, img->fill()) : FillShape{};
      if (picture && filled && straight.isRect) {
        // A bar's picture shows the part of it the fill uncovers; a radial
        // sweep shows as the plain sweep below.
        if (straight.empty) continue;
        // Turns the uncovered part from y up to y down. For the bottom quarter of a widget 100
        // high at y = 200, the part starts at 200 + (1 - 0.25) * 100 = 275 and is 25 high. The
        // picture is painted at full size and clipped, so it is not squashed.
        const Rect part{r.x + straight.rect.x * r.width, r.y + (1.f - straight.rect.yMax()) * r.height,
                        straight.rect.width * r.width, straight.rect.height * r.height};
        d->PushClipRect(V(part.x, part.y), V(part.xMax(), part.yMax()), true);
        PaintDrawing(d, *picture, r, c, img->preserveAspect);
        d->PopClipRect();
      } else if (picture && !filled) {
        PaintDrawing(d, *picture, r, c, img->preserveAspect);
      } else if (img->type == engine::ImageType::Filled) {
        // Reached by filled images without a picture, and by radial fills even when they have one.
        FillShape shape = ComputeFill(img->fillMethod, img->fillOrigin, img->fillClockwise, img->fill());
        if (shape.empty) continue;
        // The unit square has y up; the screen has it down.
        auto at = [&](Vector2 uv) { return V(r.x + uv.x * r.width, r.y + (1.f - uv.y) * r.height); };
        if (shape.isRect) {
          d->AddRectFilled(at({shape.rect.x, shape.rect.yMax()}), at({shape.rect.xMax(), shape.rect.y}), col);
        } else {
          // A fan around the centre: each neighbouring pair of rim points makes one triangle.
          // Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would give on an empty
          // rim.
          for (size_t i = 0; i + 1 < shape.rim.size(); ++i)
            Triangle(d, at(shape.centre), at(shape.rim[i]), at(shape.rim[i + 1]), col);
        }
      } else {
        // Only sliced images get round corners: a quarter of the shorter side, at most 12 units.
        // At 40 by 200 pixels and 2 pixels per unit that is min(10, 24) = 10.
        const float rounding =
            img->type == engine::ImageType::Sliced ? std::min(std::min(r.width, r.height) * 0.25f, 12.f * n.pixelsPerUnit) : 0.f;
        d->AddRectFilled(V(r.x, r.y), V(r.xMax(), r.yMax()), col, rounding);
      }
    } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
      TextBox box{r.width, r.height, text->alignment, text->lineSpacing, true};
      const bool isContent = editing && editing->textComponent.get() == text;
      if (editing && editing->placeholder.get() == text) {
        // The placeholder follows the uncommitted buffer, so it vanishes with the first character
        // typed.
        if (!editBuffer_.empty()) continue;
      }
      std::vector<StyledRun> runs;
      if (isContent) {
        std::string shown = editBuffer_;
        if (editing->contentType == engine::InputField::ContentType::Password) shown.assign(shown.size(), '*');
        // Uses PlainRun so that rich-text tags typed by the player stay visible as text while
        // editing.
        runs = PlainRun(shown, Multiply(text->color, tint), text->fontSize * n.pixelsPerUnit);
      } else {
        runs = StyledRunsOf(*text, tint, n.pixelsPerUnit);
      }
      float caretH = 0;
      ImVec2 caret = DrawRuns(d, fonts, r, runs, box, &caretH);
      // The caret shows for the first 0.6 of each second. It is 8% of its height wide, but at
      // least one pixel.
      if (isContent && std::fmod(time, 1.0) < 0.6)
        d->AddRectFilled(caret, V(caret.x + std::max(1.f, caretH * 0.08f), caret.y + caretH), ToImColor(Multiply(text->color, tint)));
    }
  }

  // Widgets built without their usual parts still show their state.
  if (auto* sl = n.object->GetComponent<engine::Slider>(); sl && sl->isActiveAndEnabled() && !sl->fillRect && !sl->handleRect) {
    const Color tint = Multiply(TintOf(sl), {1, 1, 1, n.alpha});
    const bool vertical = sl->direction == engine::Slider::Direction::BottomToTop ||
                          sl->direction == engine::Slider::Direction::TopToBottom;
    const float t = sl->normalizedValue();
    const float th = (vertical ? r.width : r.height) * 0.3f;
    if (!vertical) {
      float cy = r.y + r.height * 0.5f;
      bool rev = sl->direction == engine::Slider::Direction::RightToLeft;
      // The knob sits at the value's share of the width: at x = 100, width 200 and value 0.25 it
      // is at 150, or at 250 when reversed. The coloured bar runs from the zero end to the knob.
      float hx = rev ? r.xMax() - t * r.width : r.x + t * r.width;
      d->AddRectFilled(V(r.x, cy - th * 0.5f), V(r.xMax(), cy + th * 0.5f), ToImColor(Multiply({0.3f, 0.3f, 0.3f, 1}, tint)), th * 0.5f);
      d->AddRectFilled(V(rev ? hx : r.x, cy - th * 0.5f), V(rev ? r.xMax() : hx, cy + th * 0.5f),
                       ToImColor(Multiply({0.25f, 0.6f, 1.f, 1}, tint)), th * 0.5f);
      d->AddCircleFilled(V(hx, cy), r.height * 0.45f, ToImColor(Multiply(Color::White(), tint)));
    } else {
      float cx = r.x + r.width * 0.5f;
      bool rev = sl->direction == engine::Slider::Direction::TopToBottom;
      // Screen y grows downwards, so a bottom-to-top slider measures from yMax and the reversed
      // one from the top.
      float hy = rev ? r.y + t * r.height : r.yMax() - t * r.height;
      d->AddRectFilled(V(cx - th * 0.5f, r.y), V(cx + th * 0.5f, r.yMax()), ToImColor(Multiply({0.3f, 0.3f, 0.3f, 1}, tint)), th * 0.5f);
      d->AddRectFilled(V(cx - th * 0.5f, rev ? r.y : hy), V(cx + th * 0.5f, rev ? hy : r.yMax()),
                       ToImColor(Multiply({0.25f, 0.6f, 1.f, 1}, tint)), th * 0.5f);
      d->AddCircleFilled(V(cx, hy), r.width * 0.45f, ToImColor(Multiply(Color::White(), tint)));
    }
  }
  if (auto* tg = n.object->GetComponent<engine::Toggle>(); tg && tg->isActiveAndEnabled() && !tg->graphic) {
    const Color tint = Multiply(TintOf(tg), {1, 1, 1, n.alpha});
    const float s = std::min(r.width, r.height) * 0.8f;
    // Centres the box in a square at the left end: a toggle of 200 by 40 gets a 32-pixel box inset
    // by 4 on both axes.
    const float x = r.x + (r.height - s) * 0.5f, y = r.y + (r.height - s) * 0.5f;
    d->AddRectFilled(V(x, y), V(x + s, y + s), ToImColor(Multiply(Color::White(), tint)), s * 0.15f);
    if (tg->isOn()) {
      const ImU32 tick = ToImColor(Multiply({0.1f, 0.6f, 0.2f, 1}, tint));
      // The two strokes share the point at 0.42, 0.78, which joins them into one tick.
      d->AddLine(V(x + s * 0.2f, y + s * 0.55f), V(x + s * 0.42f, y + s * 0.78f), tick, s * 0.12f);
      d->AddLine(V(x + s * 0.42f, y + s * 0.78f), V(x + s * 0.82f, y + s * 0.25f), tick, s * 0.12f);
    }
  }
  if (auto* f = n.object->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled() && !f->textComponent) {
    const bool mine = editing == f;
    // The field being edited shows the buffer, since its own text has not changed yet. Only the
    // buffer is masked here; displayText() is drawn as returned.
    std::string shown = mine ? editBuffer_ : f->displayText();
    if (mine && f->contentType == engine::InputField::ContentType::Password) shown.assign(shown.size(), '*');
    const Color c = Multiply({0.1f, 0.1f, 0.1f, 1}, Multiply(TintOf(f), {1, 1, 1, n.alpha}));
    Rect inner{r.x + 6, r.y, std::max(0.f, r.width - 12), r.height};
    TextBox box{inner.width, inner.height, engine::TextAnchor::MiddleLeft, 1.f, f->multiLine};
    float caretH = 0;
    ImVec2 caret = DrawRuns(d, fonts, inner, PlainRun(shown, c, r.height * 0.5f), box, &caretH);
    if (mine && std::fmod(time, 1.0) < 0.6)
      d->AddRectFilled(caret, V(caret.x + std::max(1.f, caretH * 0.08f), caret.y + caretH), ToImColor(c));
  }
  if (auto* dd = n.object->GetComponent<engine::Dropdown>(); dd && dd->isActiveAndEnabled() && !dd->captionText) {
    const Color c = Multiply({0.1f, 0.1f, 0.1f, 1}, Multiply(TintOf(dd), {1, 1, 1, n.alpha}));
    // Keeps a square as wide as the row is high free for the arrow: at 200 by 40 the text gets 200
    // - 8 - 40 = 152 pixels and the arrow is centred 20 from the right edge.
    Rect inner{r.x + 8, r.y, std::max(0.f, r.width - 8 - r.height), r.height};
    TextBox box{inner.width, inner.height, engine::TextAnchor::MiddleLeft, 1.f, false};
    float caretH = 0;
    DrawRuns(d, fonts, inner, PlainRun(dd->selectedText(), c, r.height * 0.5f), box, &caretH);
    const float s = r.height * 0.25f, cx = r.xMax() - r.height * 0.5f, cy = r.y + r.height * 0.5f;
    d->AddTriangleFilled(V(cx - s, cy - s * 0.5f), V(cx + s, cy - s * 0.5f), V(cx, cy + s * 0.6f), ToImColor(c));
  }
  if (n.clipped) d->PopClipRect();
}

// Runs after all nodes and outside their clips, so the list covers other widgets and is not cut
// off by a scroll area.
void WidgetView::DrawDropdownList(ImDrawList* d, const FontSet& fonts) {
  auto* dd = openDropdown_.get();
  if (!dd || dd->optionCount() == 0) return;
  Rect first = dropdownOptionRect(0);
  Rect last = dropdownOptionRect(dd->optionCount() - 1);
  // One pixel larger on each side than the light rectangle that follows, which leaves a dark
  // border.
  d->AddRectFilled(V(first.x - 1, first.y - 1), V(last.xMax() + 1, last.yMax() + 1), IM_COL32(60, 60, 60, 255), 4.f);
  d->AddRectFilled(V(first.x, first.y), V(last.xMax(), last.yMax()), IM_COL32(250, 250, 250, 255), 4.f);
  float size = first.height * 0.5f;
  if (auto* cap = dd->captionText.get()) {
    // Matches the caption's font size on the canvas; without a caption the text is half a row
    // high.
    if (Canvas* c = RootCanvasOf(cap->gameObject())) size = cap->fontSize * c->ScaleFactor(screen_);
  }
  for (int i = 0; i < dd->optionCount(); ++i) {
    Rect r = dropdownOptionRect(i);
    const bool hovered = r.Contains(hoverPos_);
    // Hover colour wins over the colour of the current value, which stays recognisable by its bold
    // text.
    if (i == dd->value() || hovered)
      d->AddRectFilled(V(r.x, r.y), V(r.xMax(), r.yMax()), hovered ? IM_COL32(200, 225, 255, 255) : IM_COL32(225, 235, 245, 255));
    Rect inner{r.x + 10, r.y, std::max(0.f, r.width - 20), r.height};
    TextBox box{inner.width, inner.height, engine::TextAnchor::MiddleLeft, 1.f, false};
    float caretH = 0;
    DrawRuns(d, fonts, inner, PlainRun(dd->options[static_cast<size_t>(i)], {0.1f, 0.1f, 0.1f, 1}, size, i == dd->value()), box,
             &caretH);
  }
}

}  // namespace window
