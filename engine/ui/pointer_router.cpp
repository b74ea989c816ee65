/*
 * Routes fingers to on-screen controls, to the widget layer or to looking around, and hands the
 * result to Input. PickPointer finds the topmost object under a point; Down picks the finger's
 * target from it, and later Move and Up calls go to that same target wherever the finger travels.
 * One finger at a time drives the widget layer, while several can hold controls or look. Lifted
 * fingers stay in the list until Publish has reported them. Positions are screen pixels with y
 * downwards until Publish flips them.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/app/input.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

// ---- what lies under a finger ----------------------------------------------

namespace {

// Prefers the canvas the RectTransform knows and falls back to searching the parents, for objects
// without one.
Canvas* RootCanvasOf(const SceneObject* o) {
  if (auto* rt = o->GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) return c->rootCanvas();
  if (auto* c = o->GetComponentInParent<Canvas>()) return c->rootCanvas();
  return nullptr;
}

bool CatchesPointer(const SceneObject* o) {
  for (Graphic* g : o->GetComponents<Graphic>())
    if (g->isActiveAndEnabled() && g->raycastTarget) return true;
  // A widget with nothing painted still takes the taps in its rectangle.
  if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return true;
  // PointerHandler is a separate interface, so a cast to Behaviour is needed to learn whether the
  // handler is active.
  if (auto* h = o->GetComponent<PointerHandler>())
    if (auto* c = dynamic_cast<Behaviour*>(h); c && c->isActiveAndEnabled()) return true;
  return false;
}

struct Candidate {
  SceneObject* object;
  Canvas* canvas;
};

// Depth first in drawing order; the last object that holds the point is the
// topmost.
void Visit(SceneObject* o, Canvas* root, Vector2 screen, Vector2 p, bool clippedOut, Candidate& best) {
  // Skips the whole branch. A canvas group that lets the pointer through is treated differently
  // below: its children are still visited, since a group further down may ignore its parents and
  // block again.
  if (!o->activeInHierarchy()) return;
  if (!clippedOut && CatchesPointer(o) && CanvasGroup::GroupsBlockRaycasts(o)) {
    Rect r = root->CanvasToScreen(RectTransform::DrawRectOf(o), screen);
    if (r.width > 0 && r.height > 0 && r.Contains(p)) best = {o, root};
  }
  // Comes after the object's own test, so a scroll view clips what is below it but not itself. The
  // flag is passed by value, so siblings are unaffected.
  if (auto* sr = o->GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled())
    if (!root->CanvasToScreen(sr->viewRect(), screen).Contains(p)) clippedOut = true;
  for (int i = 0; i < o->childCount(); ++i) Visit(o->GetChild(i), root, screen, p, clippedOut, best);
}

// Handlers on an object are looked at before the stop for widgets, so a handler sharing its object
// with a Selectable still wins. The stop applies even to a disabled Selectable or ScrollRect.
PointerHandler* HandlerFrom(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent()) {
    for (PointerHandler* h : o->GetComponents<PointerHandler>())
      if (auto* b = dynamic_cast<Behaviour*>(h); b && b->isActiveAndEnabled()) return h;
    // A widget between the finger and a control keeps the finger.
    if (o->GetComponent<Selectable>() || o->GetComponent<ScrollRect>()) return nullptr;
  }
  return nullptr;
}

// Unlike HandlerFrom, passes over disabled widgets and keeps climbing to the nearest active one.
Selectable* SelectableFrom(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

ScrollRect* ScrollFrom(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (auto* s = o->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

}  // namespace

PointerPick PickPointer(Engine& engine, Vector2 p, Vector2 screen) {
  Candidate best{nullptr, nullptr};
  // One candidate is shared by all the canvases, visited in draw order, so a hit on a higher
  // canvas replaces one below. Visit takes the screen size before the point, the reverse of this
  // function's parameters.
  for (Canvas* c : Canvas::RootCanvases(engine)) Visit(c->gameObject(), c, screen, p, false, best);
  return {best.object, best.canvas};
}

SceneObject* FingerReceiver(SceneObject* hit) {
  if (!hit) return nullptr;
  // Asks for a handler before a selectable, the same precedence Down gives them.
  if (PointerHandler* h = HandlerFrom(hit))
    if (auto* c = dynamic_cast<Component*>(h)) return c->gameObject();
  if (Selectable* s = SelectableFrom(hit)) return s->gameObject();
  return nullptr;
}

Rect ScreenRectOf(const SceneObject* o, Vector2 screen) {
  Canvas* c = o ? RootCanvasOf(o) : nullptr;
  // A null object or one outside a canvas yields a default rectangle.
  if (!c) return {};
  return c->CanvasToScreen(RectTransform::DrawRectOf(o), screen);
}

// ---- the widget layer without a window ---------------------------------------

class PointerRouter::DefaultWidgets : public WidgetPointer {
 public:
  DefaultWidgets(Engine& e, PointerRouter& r) : engine_(e), router_(r) {}

  // Returns true when something was hit, even if it won't react, so that a press on a locked
  // widget is still taken by the widget layer.
  bool PointerDown(Vector2 p) override {
    pressPos_ = lastPos_ = p;
    scrolling_ = false;
    pressed_.reset();
    sliding_.reset();
    PointerPick hit = PickPointer(engine_, p, router_.screenSize());
    if (!hit) return false;
    Selectable* s = SelectableFrom(hit.object);
    scroll_ = Ref<ScrollRect>(ScrollFrom(hit.object));
    if (auto* sl = dynamic_cast<Slider*>(s)) {
      // A slider reacts at once, jumping to the finger. An unreachable one leaves both sliding_
      // and pressed_ empty, so lifting the finger does nothing to it.
      if (sl->IsReachable()) {
        sliding_ = Ref<Slider>(sl);
        SlideTo(sl, p);
      }
      return true;
    }
    pressed_ = Ref<Selectable>(s);
    // With no widget to tap there is nothing to tell apart from a drag, so scrolling starts
    // without the threshold.
    if (!s && scroll_) scrolling_ = true;
    return true;
  }

  void PointerMove(Vector2 p) override {
    Vector2 delta = p - lastPos_;
    lastPos_ = p;
    if (auto* sl = sliding_.get()) {
      SlideTo(sl, p);
      return;
    }
    // Past the threshold the press turns into a scroll and the widget loses its tap. The delta is
    // then taken from the press point, so the distance covered while waiting isn't lost.
    if (!scrolling_ && scroll_ && (p - pressPos_).Length() > kDragThreshold) {
      scrolling_ = true;
      pressed_.reset();
      delta = p - pressPos_;
    }
    if (ScrollRect* sr = scrolling_ ? scroll_.get() : nullptr) {
      Canvas* c = RootCanvasOf(sr->gameObject());
      Vector2 screen = router_.screenSize();
      // Converts pixels to reference units and flips y, which grows upwards on the canvas. On a
      // 960-pixel-wide screen with a 1920 reference, 10 pixels become 20 units.
      if (c && screen.x > 0 && screen.y > 0)
        sr->Scroll({delta.x * c->referenceResolution.x / screen.x, -delta.y * c->referenceResolution.y / screen.y});
    }
  }

  void PointerUp(Vector2 p) override {
    // The final position is applied first, and may itself turn the press into a scroll; pressed_
    // has to be read after it.
    PointerMove(p);
    Selectable* pressed = pressed_.get();
    const bool wasDragging = sliding_.get() || scrolling_;
    // Press state is cleared before a click handler can run, so a handler that starts another
    // press doesn't have it wiped afterwards.
    pressed_.reset();
    sliding_.reset();
    scroll_.reset();
    scrolling_ = false;
    if (!pressed || wasDragging) return;
    // A tap counts where it ends on the widget it started on.
    PointerPick hit = PickPointer(engine_, p, router_.screenSize());
    if (!hit || SelectableFrom(hit.object) != pressed) return;
    if (auto* b = dynamic_cast<Button*>(pressed))
      b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(pressed))
      t->Press();
  }

 private:
  // Turns the finger's position into a fraction of the slider's screen rectangle, measured from
  // the end where the value is lowest. For RightToLeft with edges at 100 and 300, a finger at 150
  // gives 0.75. A rectangle without extent gives 0, and the clamp holds the value at an end when
  // the finger slides past it.
  void SlideTo(Slider* slider, Vector2 p) {
    using D = Slider::Direction;
    const Rect r = ScreenRectOf(slider->gameObject(), router_.screenSize());
    float t = 0;
    switch (slider->direction) {
      case D::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
      case D::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
      // Measured from yMax because the bottom edge has the larger y on screen.
      case D::BottomToTop: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
      case D::TopToBottom: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
    }
    slider->SlideNormalized(std::clamp(t, 0.f, 1.f));
  }

  Engine& engine_;
  PointerRouter& router_;
  Vector2 pressPos_, lastPos_;
  Ref<Selectable> pressed_;
  Ref<Slider> sliding_;
  Ref<ScrollRect> scroll_;
  bool scrolling_ = false;
};

// ---- fingers -----------------------------------------------------------------

PointerRouter::PointerRouter(Engine& engine) : engine_(engine), default_(std::make_unique<DefaultWidgets>(engine, *this)) {}
PointerRouter::~PointerRouter() = default;

// The layer set from outside takes precedence over the built-in one.
WidgetPointer& PointerRouter::widgets() { return widgets_ ? *widgets_ : *default_; }

// Ignores lifted fingers still waiting for Publish, so an id can be pressed again before its old
// entry is gone.
PointerRouter::Finger* PointerRouter::Find(int finger) {
  for (Finger& f : fingers_)
    if (f.id == finger && !f.lifted) return &f;
  return nullptr;
}

const PointerRouter::Finger* PointerRouter::Find(int finger) const {
  for (const Finger& f : fingers_)
    if (f.id == finger && !f.lifted) return &f;
  return nullptr;
}

namespace {
Vector2 ToCanvas(const SceneObject* o, Vector2 screenPoint, Vector2 screen) {
  Canvas* c = RootCanvasOf(o);
  return c ? c->ScreenToCanvas(screenPoint, screen) : Vector2{};
}
}  // namespace

void PointerRouter::Note(OutsideEvent::Kind kind, int finger, Vector2 p, bool widget) {
  // Calls nest: Up(finger) calls Up(finger, p), which calls Move. Only the outermost call reports,
  // so one lift gives one event and not three.
  if (calls_ != 1) return;
  OutsideEvent e(kind, -1, widget);
  e.finger = finger;
  e.point = p;
  ReportOutside(engine_, e);
}

namespace {
// Counts the calls in progress; the destructor makes every early return lower the count again.
struct Call {
  int& depth;
  explicit Call(int& d) : depth(d) { ++depth; }
  ~Call() { --depth; }
};
}  // namespace

PointerRouter::Target PointerRouter::Down(int finger, Vector2 p) {
  Call call(calls_);
  // A second press with the same id first ends the earlier one, so two unlifted entries never
  // share it through this call.
  if (Find(finger)) Up(finger, p);
  Finger f;
  f.id = finger;
  f.position = f.lastPublished = p;
  PointerPick hit = PickPointer(engine_, p, screen_);
  if (hit) {
    if (PointerHandler* h = HandlerFrom(hit.object)) {
      auto* c = dynamic_cast<Component*>(h);
      // A control takes one finger at a time and may refuse. The finger is then still recorded
      // below, with its default target, and is not passed on to the widget layer.
      if (h->heldFinger() < 0 && c && h->FingerDown(finger, ToCanvas(c->gameObject(), p, screen_))) {
        f.target = Target::Control;
        f.control = Ref<Component>(c);
      }
    } else if (widgetFinger_ < 0) {
      if (widgets().PointerDown(p)) {
        f.target = Target::Widget;
        widgetFinger_ = finger;
      }
    }
  } else if (widgetFinger_ < 0 && widgets_) {
    // The window's layer may have something of its own there (an open list).
    if (widgets().PointerDown(p)) {
      f.target = Target::Widget;
      widgetFinger_ = finger;
    } else {
      f.target = Target::Look;
    }
  } else {
    f.target = Target::Look;
  }
  // Recorded only after the handlers ran: during FingerDown or PointerDown, Find doesn't know this
  // finger yet.
  fingers_.push_back(f);
  // After the widget layer had it: a replay is told where the finger went.
  Note(OutsideEvent::Kind::FingerDown, finger, p, f.target == Target::Widget);
  return f.target;
}

void PointerRouter::Move(int finger, Vector2 p) {
  Call call(calls_);
  Finger* f = Find(finger);
  if (!f) return;
  Note(OutsideEvent::Kind::FingerMove, finger, p);
  // The delta must be taken before the position is overwritten.
  const Vector2 delta = p - f->position;
  f->position = p;
  switch (f->target) {
    case Target::Control:
      // The control is looked up again on each move, because the reference may have become empty
      // since the press.
      if (Component* c = f->control.get())
        if (auto* h = dynamic_cast<PointerHandler*>(c)) h->FingerMove(finger, ToCanvas(c->gameObject(), p, screen_));
      break;
    case Target::Widget: widgets().PointerMove(p); break;
    // Adds up all movement between two Publish calls, from every finger that is looking.
    case Target::Look: look_ = look_ + delta; break;
    case Target::None: break;
  }
}

void PointerRouter::Up(int finger, Vector2 p) {
  Call call(calls_);
  Finger* f = Find(finger);
  if (!f) return;
  Note(OutsideEvent::Kind::FingerUp, finger, p);
  // Delivers the last stretch of movement to the target before the release.
  Move(finger, p);
  switch (f->target) {
    case Target::Control:
      // The control may have let go of the finger by itself, and then gets no FingerUp.
      if (Component* c = f->control.get())
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && h->heldFinger() == finger) h->FingerUp(finger);
      break;
    case Target::Widget:
      // Freed before PointerUp, so a click handler that puts down another finger finds the widget
      // layer available.
      widgetFinger_ = -1;
      widgets().PointerUp(p);
      break;
    default: break;
  }
  // Marked rather than removed, so Publish can still report the end of the touch.
  f->lifted = true;
}

void PointerRouter::Up(int finger) {
  Call call(calls_);
  if (const Finger* f = Find(finger)) {
    Note(OutsideEvent::Kind::FingerUp, finger, f->position);
    Up(finger, f->position);
  }
}

void PointerRouter::CancelAll() {
  // The ids are copied first because Up runs handlers, which may add to fingers_ while it is being
  // walked.
  std::vector<int> ids;
  for (const Finger& f : fingers_)
    if (!f.lifted) ids.push_back(f.id);
  for (int id : ids) Up(id);
}

bool PointerRouter::IsDown(int finger) const { return Find(finger) != nullptr; }

PointerRouter::Target PointerRouter::TargetOf(int finger) const {
  const Finger* f = Find(finger);
  return f ? f->target : Target::None;
}

std::optional<Vector2> PointerRouter::PositionOf(int finger) const {
  const Finger* f = Find(finger);
  if (!f) return std::nullopt;
  return f->position;
}

PointerHandler* PointerRouter::ControlOf(int finger) const {
  const Finger* f = Find(finger);
  if (!f || f->target != Target::Control) return nullptr;
  return dynamic_cast<PointerHandler*>(f->control.get());
}

int PointerRouter::FreeFinger() const {
  // Starts at 1 because Publish also presents finger 0 as the mouse.
  for (int id = 1;; ++id)
    if (!Find(id)) return id;
}

// Meant to run once per frame: it turns the state since the last call into touches, mouse and look
// axes, then resets the per-frame parts.
void PointerRouter::Publish(Input& input) {
  // active_ remembers that the last call sent touches, so one more call goes through with an empty
  // list to clear them.
  if (fingers_.empty() && !active_) {
    if (lookWritten_) {
      input.SetAxis("Mouse X", 0.f);
      input.SetAxis("Mouse Y", 0.f);
      lookWritten_ = false;
    }
    return;
  }
  std::vector<Touch> touches;
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    // Input counts from the bottom of the screen.
    t.position = {f.position.x, screen_.y - f.position.y};
    Vector2 last{f.lastPublished.x, screen_.y - f.lastPublished.y};
    // Measured from the last published position, so several moves within a frame become one delta.
    // A new touch has none.
    t.deltaPosition = f.began ? Vector2{} : t.position - last;
    if (f.lifted)
      t.phase = f.began ? TouchPhase::Began : TouchPhase::Ended;
    else if (f.began)
      t.phase = TouchPhase::Began;
    else
      t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    touches.push_back(t);
    if (f.id == 0) {
      // Button 0 is down while finger 0 is held, and for the first frame of a tap already over.
      // The other two buttons keep their state.
      input.SetMouse(t.position, !f.lifted || f.began, input.GetMouseButton(1), input.GetMouseButton(2));
    }
  }
  active_ = !touches.empty();
  input.SetTouches(std::move(touches));
  // A finger that went down and up between two frames still shows one frame
  // down and, on the next, lifted.
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted && !f.began; });
  // Clearing began here is what lets a quick tap, kept by the erase above, be reported as Ended
  // and removed on the next call.
  for (Finger& f : fingers_) {
    f.began = false;
    f.lastPublished = f.position;
  }

  bool looking = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.target == Target::Look; });
  if (looking || look_ != Vector2{} || lookWritten_) {
    // Dragging up looks up: the screen's y grows downwards.
    input.SetAxis("Mouse X", look_.x / kLookPixelsPerUnit);
    // lookWritten_ stays set while there is something to write, which forces one further write of
    // zeros after looking stops; otherwise the axes would keep their last value.
    input.SetAxis("Mouse Y", -look_.y / kLookPixelsPerUnit);
    // Has to read look_ before the next line empties it.
    lookWritten_ = looking || look_ != Vector2{};
    look_ = {};
  }
}

}  // namespace engine
