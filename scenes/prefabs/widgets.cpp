/*
 * Builds screen widgets by layering small helpers. Widget makes a placed child, Panel and Label
 * add a picture or a text to it, and the buttons, the cash display and the error screen are put
 * together from those. The helpers return the component or object a caller is likely to adjust
 * next, so further settings can be made on the result.
 */
#include "scenes/prefabs/widgets.h"

#include "game/presentation/floating_text.h"
#include "game/state/cash_update.h"
#include "platform/touch_controls/touch_button.h"

namespace scenes::widgets {

// Looking first makes repeated calls return the same component, which lets the other helpers call
// this freely on an object that is already placed.
engine::RectTransform* RectOf(engine::SceneObject* o) {
  auto* r = o->GetComponent<engine::RectTransform>();
  return r ? r : o->AddComponent<engine::RectTransform>();
}

engine::SceneObject* Canvas(engine::Scene& scene, std::string name, int sortingOrder) {
  engine::SceneObject* o = scene.CreateObject(std::move(name));
  o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return o;
}

// The anchors are left alone; Pin changes them afterwards if the widget should not count from its
// parent's centre.
engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  auto* r = RectOf(o);
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

engine::Image* Panel(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size,
                     engine::Color color) {
  return Widget(parent, std::move(name), pos, size)->AddComponent<engine::Image>(color);
}

engine::Image* FullScreen(engine::SceneObject* parent, std::string name, engine::Color color) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  RectOf(o)->Stretch();
  return o->AddComponent<engine::Image>(color);
}

engine::SceneObject* Pin(engine::SceneObject* o, engine::Vector2 anchor) {
  auto* r = RectOf(o);
  // Equal anchors keep the widget at its own size instead of stretching it. Pinned at {1, 1} with
  // position {-200, -50}, its centre lies 200 left of and 50 below the parent's top right corner,
  // given a centred pivot.
  r->anchorMin = r->anchorMax = anchor;
  return o;
}

engine::Text* Label(engine::SceneObject* parent, std::string name, std::string text, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, engine::Color color) {
  auto* t = Widget(parent, std::move(name), pos, size)->AddComponent<engine::Text>(std::move(text));
  t->fontSize = fontSize;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

engine::Button* Button(engine::SceneObject* parent, std::string name, std::string label, engine::Vector2 pos,
                       engine::Vector2 size, engine::Color color, int fontSize) {
  engine::SceneObject* o = Widget(parent, std::move(name), pos, size);
  auto* image = o->AddComponent<engine::Image>(color);
  auto* button = o->AddComponent<engine::Button>();
  // The picture has to exist before it can be made the button's target graphic.
  button->targetGraphic = image;
  // Stretching replaces the fixed size given to Label, so the text area follows the button if its
  // size is changed later.
  RectOf(Label(o, "Text", std::move(label), {0, 0}, size, fontSize)->gameObject())->Stretch();
  return button;
}

engine::SceneObject* Hand(engine::SceneObject* parent, std::string name, engine::Vector2 pos) {
  engine::Image* hand = Panel(parent, std::move(name), pos, {90, 90}, engine::Color(1.f, 0.85f, 0.6f, 1.f));
  hand->sprite = "ui/tutorial_hand";
  // A tap on the hand must reach the control it points at.
  hand->raycastTarget = false;
  hand->gameObject()->SetActive(false);
  return hand->gameObject();
}

touch_controls::TouchButton* HoldButton(engine::SceneObject* parent, std::string name, std::string label,
                                        engine::Vector2 pos, std::string axis, float value, std::string buttonName) {
  engine::Image* image = Panel(parent, std::move(name), pos, {130, 130}, kControlGrey);
  Label(image->gameObject(), "Text", std::move(label), {0, 0}, {130, 130}, 26);
  auto* b = image->gameObject()->AddComponent<touch_controls::TouchButton>();
  b->axisName = std::move(axis);
  b->axisValue = value;
  b->buttonName = std::move(buttonName);
  return b;
}

CashChanges FloatingCashChanges(engine::SceneObject* canvas) {
  CashChanges c;
  // Both figures share one spot. Their boxes run from 370 to 430, 10 units below the cash bar,
  // whose lower edge is at 440.
  c.dec = Label(canvas, "decCoins", "", {720, 400}, {300, 60}, 36, engine::Color(1.f, 0.3f, 0.3f));
  c.inc = Label(canvas, "incCoins", "", {720, 400}, {300, 60}, 36, engine::Color(0.4f, 1.f, 0.4f));
  for (engine::Text* t : {c.dec, c.inc}) {
    t->gameObject()->AddComponent<FloatingText>();
    t->gameObject()->SetActive(false);
  }
  return c;
}

engine::Image* CashBar(engine::SceneObject* canvas) {
  engine::Image* cash = Panel(canvas, "CashBar", {720, 480}, {380, 80}, kBarBack);
  Label(cash->gameObject(), "Dollar", "$", {-150, 0}, {60, 80}, 40, engine::Color(0.4f, 1.f, 0.4f));
  // CashUpdate goes on the text's own object, so it sits beside the figure it maintains.
  Label(cash->gameObject(), "CashText", "0", {30, 0}, {280, 80}, 40)->gameObject()->AddComponent<CashUpdate>();
  return cash;
}

void ErrorScreen(engine::Scene& scene, std::string title, std::string message) {
  // The message is passed on here before it is moved into the label below; in the other order the
  // scene would be failed with a moved-from string.
  scene.FailBuild(message);
  // Above anything the builder may have made before it gave up.
  engine::SceneObject* canvas = Canvas(scene, "ErrorScreen", 32000);
  FullScreen(canvas, "Background", engine::Color(0.12f, 0.05f, 0.05f, 1.f));
  Label(canvas, "ErrorTitle", std::move(title), {0, 300}, {1600, 120}, 56);
  Label(canvas, "ErrorMessage", std::move(message), {0, 40}, {1600, 360}, 30);
  engine::Button* button =
      Button(canvas, "QuitBtn", "QUIT", {0, -300}, {320, 110}, engine::Color(0.75f, 0.2f, 0.2f, 1.f), 36);
  engine::Engine& e = scene.engine();
  // The capture refers to the engine itself, not to the local name, so it stays valid after this
  // function returns as long as the engine lives.
  button->onClick.AddListener([&e] { e.application().Quit(); });
}

}  // namespace scenes::widgets
